#pragma once

// An image loaded from disk and the OpenGL texture made from it.
struct TextureImage {
    // Heap buffer from malloc, width * height * (bitsPerPixel / 8) bytes, rows in
    // file order, each pixel R, G, B (24 bits) or R, G, B, A (32 bits). Owned by
    // the record's user, who releases it with free(); null after a failed load.
    unsigned char* pixels = nullptr;
    unsigned int bitsPerPixel = 0;  // 24 or 32
    unsigned int width = 0;         // pixels per row
    unsigned int height = 0;        // number of rows
    // Name from glGenTextures; the user deletes it with glDeleteTextures. Stays 0
    // (no texture) when loading fails, so drawing with it falls back to texture 0.
    unsigned int textureName = 0;
};
