#pragma once
/* The C interface of the PDF page renderer library (libmarvendo-pdfrender.so), loaded by the
 * program at run time. Sizes, counts and indices are 64-bit; every call is safe on a null
 * document. Pixels are 32-bit 0xffRRGGBB words (QImage::Format_RGB32 order). */
#include <stdint.h>

#define MRVD_PDFRENDER_INTERFACE 1

#ifdef __cplusplus
extern "C" {
#endif

/* MRVD_PDFRENDER_INTERFACE of the library. */
typedef int64_t (*mrvd_pdfrender_version_fn)(void);
/* Opens a PDF file (UTF-8 path); null when it cannot be read, is damaged or needs a password. */
typedef void* (*mrvd_pdfrender_open_fn)(const char* path);
/* Number of sheets; 0 for a null document. */
typedef int64_t (*mrvd_pdfrender_count_fn)(void* doc);
/* Draws sheet `index` (0-based) stretched over width × height pixels on white paper, with its
 * annotations, antialiased, into `pixels` (rows `stride` bytes apart); 1 on success, else 0
 * and the buffer untouched. */
typedef int32_t (*mrvd_pdfrender_draw_fn)(void* doc, int64_t index, void* pixels, int64_t width,
                                          int64_t height, int64_t stride);
typedef void (*mrvd_pdfrender_close_fn)(void* doc);

#ifdef __cplusplus
}
#endif
