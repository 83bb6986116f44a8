#pragma once
// Test seams of the GDAL loader. Not for program code.
#include <QStringList>

namespace GdalTesting {
// Replaces the list of libraries tried (a list naming no real file simulates
// "GDAL not found"). Takes effect at the next load.
void setCandidates(const QStringList& files);
// Back to the program's own list (MARVENDO_GDAL_LIBRARY, then the sonames).
void useProgramCandidates();
// Forgets a failed load so that another case can run; does nothing once GDAL is loaded.
void resetFailedLoad();
// How many times the library search has run in this process.
int searchCount();
// Makes conversions behave as with a GDAL that has no COG driver.
void setCogDriverHidden(bool hidden);
// Readers opened afterwards skip masks and the warp's alpha band, as before they were
// honoured (benchmarks measure what that work costs).
void setMaskWork(bool on);
// Off: reprojected and online rasters are read through the warped dataset as before the
// straight warp of each window (the reference of the differential tests).
void setStraightWarps(bool on);
// On: the folder of an image that gets overviews behaves as a disk without links (FAT).
void setLinksRefused(bool refused);
}  // namespace GdalTesting
