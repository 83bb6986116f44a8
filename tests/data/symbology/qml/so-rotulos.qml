<!DOCTYPE qgis PUBLIC 'http://mrcc.com/qgis.dtd' 'SYSTEM'>
<qgis version="3.28.9-Firenze" styleCategories="Labeling" labelsEnabled="1">
  <labeling type="simple">
    <settings calloutType="simple">
      <text-style fontFamily="Sans" fontSize="10" textColor="50,50,50,255" fieldName="nome">
        <text-buffer bufferDraw="0" bufferSize="1" bufferColor="250,250,250,255"/>
        <background shapeDraw="1" shapeType="0" shapeFillColor="255,255,255,255">
          <symbol type="fill" alpha="1" name="fillSymbol" clip_to_extent="1" force_rhr="0">
            <layer class="SimpleFill" enabled="1" pass="0" locked="0">
              <Option type="Map">
                <Option type="QString" name="color" value="255,255,255,255"/>
                <Option type="QString" name="outline_color" value="128,128,128,255"/>
                <Option type="QString" name="style" value="solid"/>
              </Option>
            </layer>
          </symbol>
        </background>
      </text-style>
      <placement placement="0"/>
    </settings>
  </labeling>
</qgis>
