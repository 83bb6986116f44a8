<!DOCTYPE qgis PUBLIC 'http://mrcc.com/qgis.dtd' 'SYSTEM'>
<qgis version="3.16.3-Hannover" styleCategories="AllStyleCategories">
  <renderer-v2 attr="uso" forceraster="0" symbollevels="0" enableorderby="0" type="categorizedSymbol">
    <categories>
      <category render="true" value="mata" label="Mata" symbol="0"/>
      <category render="true" value="pasto" label="Pasto" symbol="1"/>
    </categories>
    <symbols>
      <symbol alpha="1" force_rhr="0" clip_to_extent="1" name="0" type="marker">
        <layer enabled="1" locked="0" pass="0" class="SimpleMarker">
          <prop k="color" v="255,0,0,255"/>
          <prop k="name" v="circle"/>
          <prop k="size" v="2"/>
        </layer>
      </symbol>
      <symbol alpha="1" force_rhr="0" clip_to_extent="1" name="Pasto sujo" type="fill">
        <layer enabled="1" locked="0" pass="0" class="PointPatternFill">
          <prop k="displacement_x" v="0"/>
          <prop k="displacement_x_unit" v="MM"/>
          <prop k="distance_x" v="12"/>
          <prop k="distance_x_unit" v="MapUnit"/>
          <prop k="distance_y" v="9"/>
          <prop k="distance_y_unit" v="MapUnit"/>
          <data_defined_properties>
            <Option type="Map">
              <Option value="" type="QString" name="name"/>
              <Option name="properties"/>
              <Option value="collection" type="QString" name="type"/>
            </Option>
          </data_defined_properties>
          <symbol alpha="1" force_rhr="0" clip_to_extent="1" name="@1@0" type="marker">
            <layer enabled="1" locked="0" pass="0" class="SimpleMarker">
              <prop k="angle" v="0"/>
              <prop k="color" v="141,110,0,200"/>
              <prop k="name" v="cross"/>
              <prop k="size" v="6"/>
              <prop k="size_unit" v="Pixel"/>
            </layer>
          </symbol>
        </layer>
        <layer enabled="1" locked="0" pass="0" class="SimpleFill">
          <prop k="color" v="255,255,255,255"/>
          <prop k="outline_style" v="no"/>
          <prop k="style" v="b_diagonal"/>
        </layer>
        <layer enabled="1" locked="0" pass="0" class="GradientFill">
          <prop k="color" v="0,0,255,255"/>
        </layer>
      </symbol>
    </symbols>
  </renderer-v2>
</qgis>
