#!/usr/bin/env bash
# Seeds of the GeoTIFF reader's fuzz target, made by GDAL's own tools into the folder given:
# every data type, stripped and tiled, several compressions, no-data, an alpha band, an
# internal mask, a palette, overviews, no reference system, a rotated grid, and cut copies.
# Each file is 40 x 30 pixels at most, so the seeds stay small.
set -euo pipefail
out=$1
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
geo=(-a_srs EPSG:31982 -a_ullr 700000 7400030 700040 7400000)
make() {  # name type bands [creation options...]
  local name=$1 type=$2 bands=$3
  shift 3
  gdal_create -q -of GTiff -outsize 40 30 -bands "$bands" -ot "$type" -burn 7 "${geo[@]}" \
    "$@" "$work/$name.tif"
  cp "$work/$name.tif" "$out/$name.tif"
}
for type in Byte UInt16 Int16 UInt32 Int32 Float32 Float64 CInt16 CInt32 CFloat32 CFloat64 \
            UInt64 Int64; do
  make "tipo_$type" "$type" 1
done
make faixas Byte 3
make blocos Byte 3 -co TILED=YES -co BLOCKXSIZE=16 -co BLOCKYSIZE=16
make deflate Float32 1 -co COMPRESS=DEFLATE -co PREDICTOR=3 -co TILED=YES -co BLOCKXSIZE=16 \
  -co BLOCKYSIZE=16
make lzw UInt16 2 -co COMPRESS=LZW -co PREDICTOR=2
make packbits Int16 1 -co COMPRESS=PACKBITS
make jpeg Byte 3 -co COMPRESS=JPEG -co PHOTOMETRIC=YCBCR -co TILED=YES -co BLOCKXSIZE=16 \
  -co BLOCKYSIZE=16
make bandas Byte 5 -co INTERLEAVE=BAND
make alfa Byte 4 -co ALPHA=YES
gdal_translate -q -a_nodata 7 "$work/tipo_Float32.tif" "$out/nodata.tif"
# An internal mask band.
GDAL_TIFF_INTERNAL_MASK=YES gdal_translate -q -mask 1 "$work/faixas.tif" "$out/mascara.tif"
# A palette, given through a VRT.
cat >"$work/paleta.vrt" <<VRT
<VRTDataset rasterXSize="40" rasterYSize="30">
  <SRS>EPSG:31982</SRS>
  <GeoTransform>700000, 1, 0, 7400030, 0, -1</GeoTransform>
  <VRTRasterBand dataType="Byte" band="1">
    <ColorInterp>Palette</ColorInterp>
    <ColorTable>
      <Entry c1="255" c2="0" c3="0" c4="255"/>
      <Entry c1="0" c2="255" c3="0" c4="128"/>
      <Entry c1="0" c2="0" c3="255" c4="0"/>
    </ColorTable>
    <SimpleSource><SourceFilename relativeToVRT="0">$work/tipo_Byte.tif</SourceFilename>
      <SourceBand>1</SourceBand></SimpleSource>
  </VRTRasterBand>
</VRTDataset>
VRT
gdal_translate -q "$work/paleta.vrt" "$out/paleta.tif"
# A rotated grid, also through a VRT.
sed -e 's|700000, 1, 0, 7400030, 0, -1|700000, 0.9, 0.3, 7400030, 0.3, -0.9|' \
  -e 's|<ColorInterp>Palette</ColorInterp>||' -e '/ColorTable/,/\/ColorTable/d' \
  "$work/paleta.vrt" >"$work/girada.vrt"
gdal_translate -q "$work/girada.vrt" "$out/girada.tif"
# Without a reference system.
gdal_translate -q -a_srs None "$work/faixas.tif" "$out/sem_srs.tif" 2>/dev/null ||
  gdal_create -q -of GTiff -outsize 40 30 -bands 1 -burn 3 "$out/sem_srs.tif"
# Internal overviews.
cp "$work/blocos.tif" "$work/piramide.tif"
gdaladdo -q "$work/piramide.tif" 2 4
cp "$work/piramide.tif" "$out/piramide.tif"
# Cut copies: the head alone, and the file short of its last blocks.
for f in blocos deflate piramide mascara; do
  size=$(stat -c %s "$out/$f.tif")
  head -c 200 "$out/$f.tif" >"$out/cortado_cabeca_$f.tif"
  head -c $((size * 2 / 3)) "$out/$f.tif" >"$out/cortado_$f.tif"
done
