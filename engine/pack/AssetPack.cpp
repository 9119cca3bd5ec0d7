/*
 * Opens pack files, checks their table once, and turns entries into shared objects on request.
 * Open builds the entry list and a parallel cache; Load reads an entry in one go, while LoadAsync
 * creates a request that the frame queue steps chunk by chunk. Both routes end in Decode, which
 * fills the cache, so they hand out the same object. The file handle marks a pack as loaded:
 * closing it stops further loads but leaves the table and cached objects in place.
 */
#include "engine/pack/AssetPack.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "engine/Runtime.h"
#include "engine/pack/PackFormat.h"

namespace engine {

namespace pf = pack_format;

namespace {

// Counts every successful fopen, including files that Open then rejects.
std::uint64_t g_filesOpened = 0;
std::string g_streamingPath;

void SetError(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}

std::string Quoted(std::string_view s) {
    // Built by appending: GCC 12 misreads "'" + string as an overlapping copy.
    std::string out;
    out.reserve(s.size() + 2);
    out += '\'';
    out.append(s);
    out += '\'';
    return out;
}

}  // namespace

// Steps every stepped load once a frame, at the start of the frame.
class AssetLoadQueue {
public:
    // The callback captures this, so the queue must stay at one address and the destructor has to
    // remove the system; copying is deleted for the same reason.
    explicit AssetLoadQueue(Runtime& runtime) : runtime_(runtime) {
        system_ = runtime_.AddFrameBeginSystem([this](float) { StepAll(); });
    }
    ~AssetLoadQueue() { runtime_.RemoveFrameBeginSystem(system_); }
    AssetLoadQueue(const AssetLoadQueue&) = delete;
    AssetLoadQueue& operator=(const AssetLoadQueue&) = delete;

    void Add(std::shared_ptr<AssetLoadRequest> request) { pending_.push_back(std::move(request)); }

private:
    void StepAll() {
        if (pending_.empty()) {
            return;
        }
        for (const auto& request : pending_) {
            request->Step();
        }
        // Finished requests are dropped after the loop, since erasing during it would invalidate
        // the iteration. A caller still holding the request keeps its result.
        pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                      [](const auto& r) { return r->isDone(); }),
                       pending_.end());
    }

    Runtime& runtime_;
    Runtime::SystemId system_ = 0;
    std::vector<std::shared_ptr<AssetLoadRequest>> pending_;
};

// ---- request -------------------------------------------------------------------

float AssetLoadRequest::progress() const {
    // Has to come first: Finish empties bytes_, so a completed load would otherwise report 0.
    if (done_) {
        return 1.0f;
    }
    if (entry_ < 0 || bytes_.empty()) {
        return 0.0f;
    }
    // With 65536 of 163840 bytes read this gives 0.4.
    return static_cast<float>(static_cast<double>(read_) / static_cast<double>(bytes_.size()));
}

// Ends the request on success and failure alike. Dropping pack_ may destroy the pack if this was
// its last owner, so Step must not touch the pack after calling this.
void AssetLoadRequest::Finish() {
    done_ = true;
    bytes_.clear();
    bytes_.shrink_to_fit();
    // A finished load must not keep the pack file open.
    pack_.reset();
}

// Does one frame's worth of work: the first call also looks the entry up and sizes the buffer,
// each call reads at most one chunk, and the call that reads the last byte decodes as well.
bool AssetLoadRequest::Step() {
    if (done_) {
        return true;
    }
    AssetPack& pack = *pack_;
    // Checked on every step because the pack can be unloaded between frames.
    if (!pack.isLoaded()) {
        error_ = pack.Where() + " is unloaded; asset " + Quoted(name_) + " cannot be read";
        Finish();
        return true;
    }
    // The lookup waits for the first step, so an unknown name is reported through the request like
    // any other failure.
    if (!started_) {
        started_ = true;
        entry_ = pack.Find(name_, type_);
        if (entry_ < 0) {
            error_ = pack.NoAsset(name_, type_);
            Finish();
            return true;
        }
        // An object made by an earlier load is reused without touching the file.
        if (pack.loaded_[entry_]) {
            asset_ = pack.loaded_[entry_];
            Finish();
            return true;
        }
        // Sized in full up front: chunks are written in place at read_, and progress() divides by
        // this size.
        bytes_.resize(pack.entries_[entry_].size);
    }
    const AssetPack::Entry& e = pack.entries_[entry_];
    // The remainder is compared in 64 bits before narrowing. An asset of 150000 bytes is read as
    // 65536, 65536 and 18928, so it takes three steps.
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(AssetPack::kChunkBytes, e.size - read_));
    // An empty asset has n of 0, skips the read and is decoded on its first step.
    if (n > 0 && !pack.ReadAt(e.offset + read_, bytes_.data() + read_, n)) {
        error_ = pack.Where() + ": asset " + Quoted(name_) + " could not be read";
        Finish();
        return true;
    }
    read_ += n;
    if (read_ < e.size) {
        return false;
    }
    // Another load may have cached this entry while the chunks were being read; Decode checks for
    // that and returns the existing object.
    asset_ = pack.Decode(entry_, std::move(bytes_), &error_);
    Finish();
    return true;
}

// ---- pack ----------------------------------------------------------------------

std::shared_ptr<AssetPack> AssetPack::Open(const std::string& path, std::string* error) {
    const std::string where = "Asset pack " + Quoted(path);
    auto fail = [&](const std::string& why) -> std::shared_ptr<AssetPack> {
        SetError(error, where + " " + why);
        return nullptr;
    };

    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return fail("could not be opened");
    }
    ++g_filesOpened;
    // The constructor is private, so make_shared cannot be used here. Shared ownership is required
    // by shared_from_this in LoadAsync.
    std::shared_ptr<AssetPack> pack(new AssetPack());
    pack->path_ = path;
    pack->file_ = f;  // closed by the destructor on every failure below

    if (std::fseek(f, 0, SEEK_END) != 0) {
        return fail("could not be read");
    }
    const long size = std::ftell(f);
    if (size < 0) {
        return fail("could not be read");
    }
    pack->fileSize_ = static_cast<std::uint64_t>(size);

    char header[pf::kHeaderBytes];
    // The size test comes first, so the subtraction of kHeaderBytes further down cannot wrap.
    if (pack->fileSize_ < pf::kHeaderBytes || !pack->ReadAt(0, header, sizeof header) ||
        std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        return fail("is not an asset pack");
    }
    const auto version = static_cast<std::uint32_t>(pf::GetLE(header + 4, 4));
    if (version != kVersion) {
        return fail("has format version " + std::to_string(version) + "; this build reads " +
                    std::to_string(kVersion));
    }
    const std::uint64_t count = pf::GetLE(header + 8, 4);
    // Dividing the space left avoids overflow in a multiplication, and bounds the count before it
    // is used to reserve memory.
    if (count > (pack->fileSize_ - pf::kHeaderBytes) / pf::kEntryFixedBytes) {
        return fail("is corrupt: its table of " + std::to_string(count) +
                    " assets runs past the end of the file");
    }

    // The table is read front to back, so std::fread's buffering does the work.
    std::uint64_t cursor = pf::kHeaderBytes;
    // The cursor never passes fileSize_, because it advances only after a checked read; that keeps
    // the subtraction from wrapping.
    auto read = [&](char* out, std::size_t n) {
        if (n > pack->fileSize_ - cursor || !pack->ReadAt(cursor, out, n)) {
            return false;
        }
        cursor += n;
        return true;
    };
    auto readString = [&](std::string& out) {
        char len[2];
        if (!read(len, 2)) {
            return false;
        }
        // The length field is two bytes, so a bad file can ask for 65535 bytes at most before the
        // read is refused.
        out.resize(static_cast<std::size_t>(pf::GetLE(len, 2)));
        return read(out.data(), out.size());
    };
    pack->entries_.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::string which = "is corrupt: table entry " + std::to_string(i);
        Entry e;
        char fields[16];
        if (!readString(e.name) || !readString(e.type) || !read(fields, sizeof fields)) {
            return fail(which + " runs past the end of the file");
        }
        e.offset = pf::GetLE(fields, 8);
        e.size = pf::GetLE(fields + 8, 8);
        if (e.name.empty()) {
            return fail(which + " has no name");
        }
        // Testing the offset first keeps the subtraction valid, and no sum is formed that could
        // overflow. In a 1000-byte file, offset 900 with size 200 fails because 200 exceeds the
        // 100 left. The LONG_MAX limit is there because fseek takes a long.
        if (e.offset > pack->fileSize_ || e.size > pack->fileSize_ - e.offset ||
            e.offset > static_cast<std::uint64_t>(LONG_MAX)) {
            return fail(which + " (" + Quoted(e.name) + ") points past the end of the file");
        }
        pack->entries_.push_back(std::move(e));
    }
    // One slot per entry under the same index; a slot stays empty until Decode succeeds for it.
    pack->loaded_.resize(pack->entries_.size());
    return pack;
}

AssetPack::~AssetPack() {
    Unload();
}

// Can be called repeatedly, and the destructor relies on that. Names can still be looked up
// afterwards because entries_ is kept.
void AssetPack::Unload() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

std::string AssetPack::Where() const {
    return "Asset pack " + Quoted(path_);
}

std::string AssetPack::NoAsset(std::string_view name, std::string_view type) const {
    std::string message = Where() + " has no asset " + Quoted(name);
    if (!type.empty()) {
        message += " of type " + Quoted(type);
    }
    return message;
}

// Scans in file order, so the first match wins. A later entry with the same name but another tag
// is reachable only by giving that tag.
int AssetPack::Find(std::string_view name, std::string_view type) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].name == name && (type.empty() || entries_[i].type == type)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool AssetPack::Contains(std::string_view name, std::string_view type) const {
    return Find(name, type) >= 0;
}

std::vector<std::string> AssetPack::AssetNames(std::string_view type) const {
    std::vector<std::string> out;
    for (const Entry& e : entries_) {
        if (type.empty() || e.type == type) {
            out.push_back(e.name);
        }
    }
    return out;
}

// Seeks on every call, so callers need not care where the last read stopped. A short read counts
// as failure, though out may already be partly written.
bool AssetPack::ReadAt(std::uint64_t offset, char* out, std::size_t size) {
    if (file_ == nullptr || offset > static_cast<std::uint64_t>(LONG_MAX) ||
        std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
        return false;
    }
    return std::fread(out, 1, size, file_) == size;
}

PackAsset AssetPack::Load(const std::string& name, std::string_view type, std::string* error) {
    const int index = Find(name, type);
    if (index < 0) {
        SetError(error, NoAsset(name, type));
        return {};
    }
    // Tested before the cache, so an unloaded pack refuses even assets it has already decoded.
    if (file_ == nullptr) {
        SetError(error, Where() + " is unloaded; asset " + Quoted(name) + " cannot be read");
        return {};
    }
    if (loaded_[index]) {
        return loaded_[index];
    }
    const Entry& e = entries_[index];
    std::string bytes(static_cast<std::size_t>(e.size), '\0');
    if (!bytes.empty() && !ReadAt(e.offset, bytes.data(), bytes.size())) {
        SetError(error, Where() + ": asset " + Quoted(name) + " could not be read");
        return {};
    }
    return Decode(index, std::move(bytes), error);
}

// Shared by Load and the stepped load. Only a successful result is stored in loaded_, so a failed
// decode can be tried again.
PackAsset AssetPack::Decode(int index, std::string bytes, std::string* error) {
    if (loaded_[index]) {
        return loaded_[index];
    }
    const Entry& e = entries_[index];
    PackAsset asset;
    asset.name = e.name;
    asset.type = e.type;
    if (e.type == AssetTypes::kText) {
        asset.object = std::make_shared<TextAsset>(TextAsset{e.name, std::move(bytes)});
        // As<T>() compares this with T before casting the untyped pointer, so each branch must
        // record exactly the type it stored.
        asset.cppType = typeid(TextAsset);
    } else if (e.type == AssetTypes::kTemplate) {
        std::shared_ptr<Template> found;
        // Resources are consulted only while a runtime exists; without one a template asset takes
        // the failure path below.
        if (Runtime::Current() != nullptr) {
            found = Resources::Current().Load<Template>(bytes);
        }
        if (!found) {
            // Not kept: the template may be registered later.
            SetError(error, Where() + ": asset " + Quoted(e.name) + " names template " +
                                Quoted(bytes) + ", which is not registered");
            return {};
        }
        asset.object = std::move(found);
        asset.cppType = typeid(Template);
    } else if (e.type == AssetTypes::kManifest) {
        auto manifest = std::make_shared<AssetPackManifest>();
        std::string why;
        if (!AssetPackManifest::Parse(bytes, *manifest, &why)) {
            SetError(error, Where() + ": asset " + Quoted(e.name) + " is broken: " + why);
            return {};
        }
        asset.object = std::move(manifest);
        asset.cppType = typeid(AssetPackManifest);
    } else {
        // Unknown tags are not errors: the tag travels with the bytes so the game can tell what it
        // got.
        asset.object = std::make_shared<RawAsset>(RawAsset{e.type, std::move(bytes)});
        asset.cppType = typeid(RawAsset);
    }
    loaded_[index] = asset;
    return asset;
}

std::shared_ptr<AssetLoadRequest> AssetPack::LoadAsync(const std::string& name,
                                                       std::string_view type) {
    auto request = std::make_shared<AssetLoadRequest>();
    // The request co-owns the pack, so the caller may drop its own pointer while the load is
    // running.
    request->pack_ = shared_from_this();
    request->name_ = name;
    request->type_ = std::string(type);
    if (Runtime* rt = Runtime::Current()) {
        rt->GetService<AssetLoadQueue>().Add(request);
    } else {
        // With no runtime there are no frames to step the request, so it is run to the end here.
        while (!request->Step()) {
        }
    }
    return request;
}

// ---- folder and names ------------------------------------------------------------

void AssetPack::SetStreamingAssetsPath(std::string path) {
    g_streamingPath = std::move(path);
}

std::string AssetPack::StreamingAssetsPath() {
    if (!g_streamingPath.empty()) {
        return g_streamingPath;
    }
    std::string root = Runtime::Current() != nullptr ? Resources::Current().root() : "";
    // Trailing slashes would leave an empty last component: "content/resources/" becomes
    // "content/resources", then "content/streaming". A lone "/" is kept and gives "/streaming".
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    // Lexically beside the root: the web file system resolves ".." only through
    // folders that exist.
    const std::size_t slash = root.rfind('/');
    const std::string last = slash == std::string::npos ? root : root.substr(slash + 1);
    if (root.empty()) {
        return "streaming";
    }
    // Cutting off a dot component would not lead to the parent folder, so ".." has to be appended:
    // "content/.." gives "content/../../streaming".
    if (last == "." || last == "..") {
        return root + "/../streaming";
    }
    if (slash == std::string::npos) {
        return "streaming";
    }
    return root.substr(0, slash + 1) + "streaming";
}

std::uint64_t AssetPack::FilesOpened() {
    return g_filesOpened;
}

// Slashes, backslashes and colons fail the character list, so a name cannot contain a folder or
// drive. Dots are allowed inside, as in "fx.v2", but "a..b" is refused.
bool AssetPack::IsSafePackName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '.' ||
        name.find("..") != std::string_view::npos) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.';
    });
}

}  // namespace engine
