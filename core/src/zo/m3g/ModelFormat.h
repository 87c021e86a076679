#pragma once
// The bytes of the engine's model files (".m3g"): a 12-byte identifier, then sections of typed
// object records that refer to earlier records by their index in the file's object table.
// Multi-byte values are little-endian and packed. The reader (Loader) and the writer
// (ModelWriter, ModelFileBuilder) share these numbers.

#include <cstdint>

namespace zo {
namespace m3g {

constexpr int FILE_IDENTIFIER_SIZE = 12;

// The standard identifier and the engine's two. All three are read alike: whatever a file
// carries, everything after it has the engine's layouts.
constexpr uint8_t M3G_FILE_IDENTIFIER[FILE_IDENTIFIER_SIZE] = {0xAB, 'J', 'S', 'R', '1', '8', '4',
                                                               0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint8_t ZO_M3G_FILE_IDENTIFIER[FILE_IDENTIFIER_SIZE] = {0xAB, 'Z', 'O', '-', 'M', '3', 'G',
                                                                  0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint8_t ZO_M3G_2_FILE_IDENTIFIER[FILE_IDENTIFIER_SIZE] = {0xAB, 'Z', 'O', '2', 'M', '3', 'G',
                                                                    0xBB, 0x0D, 0x0A, 0x1A, 0x0A};

// Section framing: compression scheme (Byte), total length (Int32, the whole section with its
// checksum), uncompressed length (Int32), the records, the checksum (UInt32, Adler-32 of the
// section's bytes before it). Only scheme 0, uncompressed, is read.
constexpr int SECTION_HEADER_SIZE = 9;
constexpr int SECTION_CHECKSUM_SIZE = 4;
// Record framing: type (Byte), data length (Int32).
constexpr int RECORD_HEADER_SIZE = 5;
// The smallest section: its header, one empty record and the checksum.
constexpr int MIN_SECTION_SIZE = SECTION_HEADER_SIZE + RECORD_HEADER_SIZE + SECTION_CHECKSUM_SIZE;

// Record types. Types that are not read (background, fog, light, material, morphing mesh,
// sprite, external reference and unknown values) still take their index in the table.
namespace record {
constexpr uint8_t HEADER = 0;
constexpr uint8_t ANIMATION_CONTROLLER = 1;
constexpr uint8_t ANIMATION_TRACK = 2;
constexpr uint8_t APPEARANCE = 3;
constexpr uint8_t BACKGROUND = 4;
constexpr uint8_t CAMERA = 5;
constexpr uint8_t COMPOSITING_MODE = 6;
constexpr uint8_t FOG = 7;
constexpr uint8_t POLYGON_MODE = 8;
constexpr uint8_t GROUP = 9;
constexpr uint8_t IMAGE_2D = 10;
constexpr uint8_t TRIANGLE_STRIP_ARRAY = 11;
constexpr uint8_t LIGHT = 12;
constexpr uint8_t MATERIAL = 13;
constexpr uint8_t MESH = 14;
constexpr uint8_t MORPHING_MESH = 15;
constexpr uint8_t SKINNED_MESH = 16;
constexpr uint8_t TEXTURE_2D = 17;
constexpr uint8_t SPRITE_3D = 18;
constexpr uint8_t KEYFRAME_SEQUENCE = 19;
constexpr uint8_t VERTEX_ARRAY = 20;
constexpr uint8_t VERTEX_BUFFER = 21;
constexpr uint8_t WORLD = 22;
constexpr uint8_t SUBMESH = 100;
constexpr uint8_t EXTERNAL_REFERENCE = 255;
} // namespace record

// User parameters that mean something to the reader. Id 0 is the object's name (UTF-8); every
// other id is stored as user data.
namespace userparam {
constexpr int NAME = 0;
constexpr int APPEARANCE_LOD_BIAS = 600;     // Appearance: one Float32
constexpr int APPEARANCE_COLOR = 601;        // Appearance: four Float32, red, green, blue, alpha
constexpr int EXTERNAL_IMAGE_PATH = 900;     // Image2D: UTF-8 path of a model file whose first
                                             // object replaces the image
} // namespace userparam

// Encodings inside records.
namespace encoding {
// KeyframeSequence
constexpr uint8_t KEYFRAMES_FLOAT = 0;
constexpr uint8_t KEYFRAMES_16BIT = 2; // value = bias + scale * stored / 65535
// VertexArray
constexpr uint8_t VERTICES_RAW = 0;
// Index buffer part of a TriangleStripArray: implicit indices from a first index of 32, 8 or
// 16 bits, or explicit indices of 32, 8 or 16 bits.
constexpr uint8_t INDICES_IMPLICIT_32 = 0;
constexpr uint8_t INDICES_IMPLICIT_8 = 1;
constexpr uint8_t INDICES_IMPLICIT_16 = 2;
constexpr uint8_t INDICES_EXPLICIT_32 = 128;
constexpr uint8_t INDICES_EXPLICIT_8 = 129;
constexpr uint8_t INDICES_EXPLICIT_16 = 130;
} // namespace encoding

// Adler-32 of bytes, continuing from adler (1 for a fresh sum).
uint32_t Adler32(const uint8_t* bytes, uint64_t length, uint32_t adler = 1);

} // namespace m3g
} // namespace zo
