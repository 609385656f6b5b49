#pragma once

#include "TextureImage.h"

// Reads an uncompressed true-colour TGA file (image type 2, no colour map, no
// identification field, origin (0, 0), 24 or 32 bits per pixel) and uploads it
// as a GL_TEXTURE_2D with linear filtering and no mipmaps, GL_RGB for 24 bits and
// GL_RGBA for 32. Rows go to OpenGL in file order, read as tightly packed
// whatever GL_UNPACK_ALIGNMENT says; the alignment is left as found. Needs a
// current GL context.
//
// Returns true when the texture was created; it is then left bound to
// GL_TEXTURE_2D and `texture` holds the pixels, size and texture name.
// Returns false on any failure, after printing one line to standard output:
//   "File does not exist."            the file cannot be opened
//   "Could not read file."            shorter than 18 bytes or not the layout above
//   "Unsupported image size."         width or height 0, or neither 24 nor 32 bits
//   "Unable to allocate image data.\n" (then an empty line) the pixel data cannot
//                                     be allocated or is shorter than the image
// On failure textureName is untouched; width and height are set once the 18
// header bytes were read, bitsPerPixel once the size was accepted, and pixels is
// null after the pixel data could not be had. The file is always closed.
bool LoadTGA(TextureImage* texture, const char* filename);
