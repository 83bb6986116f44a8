<!DOCTYPE qgis PUBLIC 'http://mrcc.com/qgis.dtd' 'SYSTEM'>
<qgis version="3.28.9-Firenze" styleCategories="Symbology">
  <renderer-v2 type="singleSymbol" symbollevels="0" enableorderby="0" forceraster="0">
    <symbols>
      <symbol type="marker" alpha="1" name="0" clip_to_extent="1" force_rhr="0">
        <layer class="SimpleMarker" enabled="1" pass="0" locked="0">
          <Option type="Map">
            <Option type="QString" name="color" value="255,0,0,255"/>
            <Option type="QString" name="name" value="circle"/>
          </Option>
        </layer>
      </symbol>
    </symbols>
  </renderer-v2>
  <labeling type="simple">
    <settings>
      <text-style>
        <background shapeDraw="1">
          <symbol type="fill" alpha="1" name="fillSymbol">
            <layer class="SimpleFill" enabled="1"><Option type="Map"><Option type="QString" name="color" value="255,255,255,255"/></Option></layer>
          </symbol>
        </background>
      </text-style>
    </settings>
  </labeling>
</qgis>
