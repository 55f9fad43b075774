// Small BMP files made byte by byte, for the tests of damaged pictures: the
// fields of a 40-byte info header, written little-endian (padded with zeros
// to a longer header where asked), the palette, and rows of one byte value.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct BmpBytes {
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t colours = 0;
    std::size_t palette_bytes = 0; // between the header and the pixel rows
    long cut = -1;                 // when not negative: the file ends after this many bytes
    std::uint32_t info_size = 40;
    std::vector<std::uint8_t> palette = {}; // the first bytes after the header
    std::uint8_t pixel = 0;                 // every byte of the pixel rows
    std::vector<std::uint8_t> pixels = {};  // when not empty: repeated over the pixel rows

    std::vector<std::uint8_t> bytes() const {
        const std::uint64_t row = (std::int64_t{width} * bits + 31) / 32 * 4;
        const std::uint64_t rows = height < 0 ? -std::int64_t{height} : height;
        const std::size_t palette_size =
            palette.size() > palette_bytes ? palette.size() : palette_bytes;
        const auto offset = static_cast<std::uint32_t>(14 + info_size + palette_size);
        const std::uint64_t size = offset + row * rows;
        std::vector<std::uint8_t> out{'B', 'M'};
        put32(out, static_cast<std::uint32_t>(size));
        put32(out, 0);
        put32(out, offset);
        put32(out, info_size);
        put32(out, static_cast<std::uint32_t>(width));
        put32(out, static_cast<std::uint32_t>(height));
        put16(out, 1);
        put16(out, bits);
        put32(out, compression);
        put32(out, static_cast<std::uint32_t>(row * rows));
        put32(out, 2835);
        put32(out, 2835);
        put32(out, colours);
        put32(out, 0);
        out.resize(14 + info_size, 0);
        out.insert(out.end(), palette.begin(), palette.end());
        out.resize(offset, 0);
        out.resize(size < (1u << 20) ? size : offset, pixel);
        for (std::size_t i = offset; !pixels.empty() && i < out.size(); ++i)
            out[i] = pixels[(i - offset) % pixels.size()];
        if (cut >= 0 && static_cast<std::size_t>(cut) < out.size())
            out.resize(static_cast<std::size_t>(cut));
        return out;
    }

    bool write(const std::string &path) const {
        const std::vector<std::uint8_t> data = bytes();
        std::FILE *file = std::fopen(path.c_str(), "wb");
        if (!file)
            return false;
        const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
        return std::fclose(file) == 0 && written;
    }

  private:
    static void put16(std::vector<std::uint8_t> &out, std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    static void put32(std::vector<std::uint8_t> &out, std::uint32_t v) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    }
};
