<!DOCTYPE qgis PUBLIC 'http://mrcc.com/qgis.dtd' 'SYSTEM'>
<qgis version="1.8.0-Lisboa" minimumScale="1" maximumScale="1e+08" hasScaleBasedVisibilityFlag="0">
  <transparencyLevelInt>153</transparencyLevelInt>
  <classificationattribute>nome</classificationattribute>
  <singlesymbol>
    <symbol>
      <lowervalue null="1"></lowervalue>
      <uppervalue null="1"></uppervalue>
      <label>Reserva legal</label>
      <pointsymbol>hard:circle</pointsymbol>
      <pointsize>2</pointsize>
      <pointsizeunits>pixels</pointsizeunits>
      <rotationclassificationfieldname></rotationclassificationfieldname>
      <scaleclassificationfieldname></scaleclassificationfieldname>
      <symbolfieldname></symbolfieldname>
      <outlinecolor red="20" blue="40" green="90"/>
      <outlinestyle>DashLine</outlinestyle>
      <outlinewidth>0.5</outlinewidth>
      <fillcolor red="120" blue="60" green="200"/>
      <fillpattern>SolidPattern</fillpattern>
      <texturepath null="1"></texturepath>
    </symbol>
  </singlesymbol>
  <edittypes/>
</qgis>
