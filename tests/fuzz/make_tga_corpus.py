#!/usr/bin/env python3
"""Writes the seed corpus of the TGA loader's fuzzer: small valid and invalid
TGA files, one per case, into the directory given as the only argument."""

import os
import struct
import sys


def header(width, height, bits, image_type=2, id_length=0, color_map=0,
           origin=(0, 0), descriptor=0):
    return (bytes([id_length, color_map, image_type, 0, 0, 0, 0, 0])
            + struct.pack("<HHHHBB", origin[0], origin[1], width, height, bits, descriptor))


def pixels(count):
    """Distinct, non-symmetric bytes so that a wrong swap or row shows."""
    return bytes((i * 7 + 1) & 0xFF for i in range(count))


def image(width, height, bits, **kwargs):
    return header(width, height, bits, **kwargs) + pixels(width * height * bits // 8)


def cases():
    yield "valid_1x1_24", image(1, 1, 24)
    yield "valid_1x1_32", image(1, 1, 32)
    yield "valid_2x2_32", image(2, 2, 32)
    # 3-pixel rows of 24 bits are 9 bytes: padded under every unpack alignment.
    yield "valid_3x2_24", image(3, 2, 24)
    yield "valid_5x3_24", image(5, 3, 24)
    yield "valid_8x2_24", image(8, 2, 24)
    yield "valid_1x7_32", image(1, 7, 32)
    yield "valid_top_left_origin_bit", image(2, 2, 24, descriptor=0x20)
    yield "valid_trailing_bytes", image(2, 1, 24) + b"TRUEVISION-XFILE.\0"
    yield "empty", b""
    yield "header_prefix_11_bytes", header(1, 1, 24)[:11]
    yield "header_only_17_bytes", header(1, 1, 24)[:17]
    yield "header_without_pixels", header(4, 4, 32)
    yield "pixels_one_byte_short", image(3, 3, 24)[:-1]
    yield "claims_65535x65535_32", header(65535, 65535, 32) + pixels(64)
    yield "claims_65535x1_24", header(65535, 1, 24) + pixels(64)
    yield "zero_width", header(0, 4, 24) + pixels(48)
    yield "zero_height", header(4, 0, 32) + pixels(64)
    yield "depth_16", image(2, 2, 16)
    yield "depth_8", image(2, 2, 8)
    yield "depth_0", header(2, 2, 0) + pixels(16)
    yield "depth_255", header(1, 1, 255) + pixels(64)
    yield "run_length_encoded", image(2, 2, 24, image_type=10)
    yield "colour_mapped", image(2, 2, 24, image_type=1, color_map=1)
    yield "greyscale", image(2, 2, 24, image_type=3)
    yield "with_id_field", image(2, 2, 24, id_length=4)
    yield "origin_not_zero", image(2, 2, 24, origin=(1, 1))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_tga_corpus.py OUTPUT_DIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in cases():
        with open(os.path.join(out, name + ".tga"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
