/*
 * Gathers named, typed byte blobs in memory and serialises them into one pack file: a fixed
 * header, a table with one entry per asset, then the payloads back to back. The Add methods only
 * append to a shared list and check nothing, so a bad asset is not reported until Write. Write
 * validates the whole list first, builds the header and table in memory, and only then opens the
 * file, so a rejected asset leaves an existing file at that path untouched. Payloads follow in the
 * order they were added, which is also the table order.
 */
#include "engine/pack/AssetPackWriter.h"

#include <cstdio>
#include <set>
#include <utility>

#include "engine/pack/AssetPack.h"
#include "engine/pack/PackFormat.h"

namespace engine {

namespace pf = pack_format;

void AssetPackWriter::AddText(std::string name, std::string text) {
    assets_.push_back({std::move(name), std::string(AssetTypes::kText), std::move(text)});
}

void AssetPackWriter::AddTemplate(std::string name, std::string templatePath) {
    assets_.push_back(
        {std::move(name), std::string(AssetTypes::kTemplate), std::move(templatePath)});
}

void AssetPackWriter::AddRaw(std::string name, std::string type, std::string bytes) {
    assets_.push_back({std::move(name), std::move(type), std::move(bytes)});
}

void AssetPackWriter::AddManifest(const AssetPackManifest& manifest) {
    assets_.push_back({std::string(AssetPack::kManifestAsset), std::string(AssetTypes::kManifest),
                       manifest.ToText()});
}

bool AssetPackWriter::Write(const std::string& path, std::string* error) const {
    auto fail = [&](std::string message) {
        if (error != nullptr) {
            *error = "Asset pack '" + path + "': " + std::move(message);
        }
        return false;
    };

    std::set<std::pair<std::string, std::string>> seen;
    std::uint64_t tableBytes = 0;
    for (const Asset& a : assets_) {
        // Lengths are stored as u16, so the 0xFFFF limit is what keeps the narrowing casts below
        // lossless.
        if (a.name.empty() || a.name.size() > pf::kMaxNameBytes) {
            return fail("asset name '" + a.name + "' is empty or too long");
        }
        if (a.type.empty() || a.type.size() > pf::kMaxNameBytes) {
            return fail("asset '" + a.name + "' has an empty or too long type");
        }
        // The key is the name and type together, so one name may appear under several types.
        if (!seen.emplace(a.name, a.type).second) {
            return fail("asset '" + a.name + "' of type '" + a.type + "' is added twice");
        }
        // The table size must be known before any entry is written, because the first payload
        // offset depends on it.
        tableBytes += pf::kEntryFixedBytes + a.name.size() + a.type.size();
    }

    std::string head;
    head.append(AssetPack::kMagic, sizeof AssetPack::kMagic);
    pf::PutU32(head, AssetPack::kVersion);
    pf::PutU32(head, static_cast<std::uint32_t>(assets_.size()));
    // Offsets count from the start of the file. One asset with a 4-byte name and a 4-byte type
    // takes 20 + 4 + 4 = 28 table bytes, so its payload starts at 12 + 28 = 40.
    std::uint64_t offset = pf::kHeaderBytes + tableBytes;
    for (const Asset& a : assets_) {
        pf::PutU16(head, static_cast<std::uint16_t>(a.name.size()));
        head += a.name;
        pf::PutU16(head, static_cast<std::uint16_t>(a.type.size()));
        head += a.type;
        pf::PutU64(head, offset);
        pf::PutU64(head, a.bytes.size());
        offset += a.bytes.size();
    }

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return fail("cannot be written");
    }
    bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size();
    for (const Asset& a : assets_) {
        ok = ok && std::fwrite(a.bytes.data(), 1, a.bytes.size(), f) == a.bytes.size();
    }
    // fclose comes first in the expression so that the file is closed even after a failed write.
    // Its result counts too, since buffered bytes may only reach the disk here.
    ok = std::fclose(f) == 0 && ok;
    return ok || fail("writing failed");
}

bool AssetPackWriter::WriteManifestPack(const std::string& path, const AssetPackManifest& manifest,
                                        std::string* error) {
    AssetPackWriter writer;
    writer.AddManifest(manifest);
    return writer.Write(path, error);
}

}  // namespace engine
