/*
 * Converts models between glTF binary bytes and the engine's ModelAsset, in both directions.
 * Loading checks the twelve-byte header, lets tinygltf parse the rest, then hands its model to
 * Reader, which fills the asset in dependency order and stops at the first problem with a message.
 * Saving goes the other way: SaveGlb builds a tinygltf model and Writer packs the numeric data
 * into one shared buffer. The Mirror overloads, the swap of two triangle corners and the flip of v
 * are applied on both paths, so a change to one side needs the same change on the other.
 */
#include "engine/model/Glb.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>

#include <glm/gtx/matrix_decompose.hpp>
#include <nlohmann/json.hpp>

#include "engine/Texture.h"
#include "engine/json/JsonRecord.h"
#include "engine/model/TinyGltf.h"

namespace engine {
namespace {

// The file's space is right-handed with the model facing +z; the engine's is
// left-handed, also facing +z. Mirroring x turns one into the other (and back).
Vec3 Mirror(const Vec3& v) {
    return {-v.x, v.y, v.z};
}
// A mirror turns a rotation the other way round. About x itself that cancels out, so w and x stay
// while y and z change sign. A quarter turn about y, (w 0.707, y 0.707), becomes (w 0.707, y
// -0.707).
Quat Mirror(const Quat& q) {
    return {q.w, q.x, -q.y, -q.z};
}
// The flip is its own inverse, so putting it on both sides gives the same transform expressed in
// the mirrored space. The entries that change sign are those with x as exactly one of their row
// and column, which includes the x translation m[3][0]. Applying it twice gives the matrix back,
// so loading and saving can share it.
Mat4 Mirror(const Mat4& m) {
    const Mat4 flip = glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f));
    return flip * m * flip;
}

// A number of the file as a float, held inside what a float can carry (a
// file may say 1e300); not-a-number stays so, for the caller to refuse.
float F(double d) {
    // Just below the largest float, about 3.4e38, so the cast cannot overflow to infinity. The
    // isnan test comes first because clamp has no useful answer for a value that compares false
    // with everything.
    constexpr double kMax = 3.0e38;
    return static_cast<float>(std::isnan(d) ? d : std::clamp(d, -kMax, kMax));
}
float F(const nlohmann::ordered_json& j) {
    return F(j.get<double>());
}

// These strings are stored in saved files as the material's "kind" and matched again by
// ShaderKindOf. Renaming one makes files already saved fall back to Lit when they are read.
std::string ShaderKindName(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Lit:
            return "Lit";
        case ShaderKind::Skin:
            return "Skin";
        case ShaderKind::Unlit:
            return "Unlit";
        case ShaderKind::Transparent:
            return "Transparent";
        case ShaderKind::Additive:
            return "Additive";
    }
    // Reached when the value is none of the enumerators, for instance after a cast from a bad
    // integer.
    return "Lit";
}
// Tries each kind's own name, so the two directions cannot drift apart. A new kind must be added
// to this list as well as to the switch, or it is written by name but read back as Lit. The match
// is case-sensitive, and an unknown name gives Lit rather than an error.
ShaderKind ShaderKindOf(const std::string& name) {
    for (ShaderKind k : {ShaderKind::Lit, ShaderKind::Skin, ShaderKind::Unlit,
                         ShaderKind::Transparent, ShaderKind::Additive}) {
        if (ShaderKindName(k) == name) {
            return k;
        }
    }
    return ShaderKind::Lit;
}

// tinygltf hands an embedded image's bytes over without checking that its view
// lies inside the buffer; the reader decodes them itself once it has checked.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
    // Returning true tells tinygltf that the image is dealt with; false would make the whole load
    // fail. Materials() later finds the bytes through the image's buffer view.
    return true;
}

// Reads the file's model into ours, checking every index and range on the way.
class Reader {
public:
    // Both arguments are kept as references and must outlive the reader.
    Reader(const tinygltf::Model& m, ModelAsset& out) : m_(m), out_(out) {}

    // The order matters. Meshes may append a default material after the file's own, Nodes checks
    // mesh numbers against the meshes already made, and Skins and Clips translate node numbers
    // through the index_ table that Nodes fills. Once a stage fails, ok_ makes the later ones do
    // nothing. The output may then be half filled, and LoadGlb clears it. On success the error
    // comes back empty.
    bool Run(std::string& error) {
        ok_ = true;
        Materials();
        Meshes();
        Nodes();
        Skins();
        Clips();
        error = error_;
        return ok_;
    }

private:
    // Keeps the first message and ignores later ones, since the first is closest to the cause. It
    // returns false in every case so that a bool method can write `return Fail(...)`.
    bool Fail(const std::string& what) {
        if (ok_) {
            error_ = what;
        }
        ok_ = false;
        return false;
    }

    // How many numbers one element holds; 0 stands for a type that is not handled. Read passes on
    // the type its caller asked for, so a new caller with another type needs a case here first.
    static int Components(int type) {
        switch (type) {
            case TINYGLTF_TYPE_SCALAR:
                return 1;
            case TINYGLTF_TYPE_VEC2:
                return 2;
            case TINYGLTF_TYPE_VEC3:
                return 3;
            case TINYGLTF_TYPE_VEC4:
                return 4;
            case TINYGLTF_TYPE_MAT4:
                return 16;
            default:
                return 0;
        }
    }
    // The size of one number in the file. Read relies on 0 meaning "refuse": its own switch treats
    // whatever is left over as a signed byte, so a type added here needs a case there too.
    static int ComponentBytes(int type) {
        switch (type) {
            case TINYGLTF_COMPONENT_TYPE_BYTE:
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return 1;
            case TINYGLTF_COMPONENT_TYPE_SHORT:
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                return 2;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                return 4;
            default:
                return 0;
        }
    }

    // Every element of an accessor as `width` numbers, integers as they are or,
    // when `normalise` (or the accessor says so), scaled to 0..1.
    bool Read(int index, int type, const std::string& what, std::vector<double>& out,
              bool normalise = false) {
        // Callers reuse one vector for many accessors, so the old contents must go even when the
        // read fails early.
        out.clear();
        if (index < 0 || index >= static_cast<int>(m_.accessors.size())) {
            return Fail(what + ": accessor " + std::to_string(index) + " does not exist (" +
                        std::to_string(m_.accessors.size()) + " accessors)");
        }
        const tinygltf::Accessor& a = m_.accessors[static_cast<std::size_t>(index)];
        const std::string name = what + " (accessor " + std::to_string(index) + ")";
        if (a.sparse.isSparse) {
            return Fail(name + ": sparse accessors are not read");
        }
        if (a.type != type) {
            return Fail(name + ": has the wrong element type");
        }
        // The type was just found equal to the one asked for, so this width describes the file's
        // elements as well.
        const int width = Components(type);
        const int bytes = ComponentBytes(a.componentType);
        if (bytes == 0) {
            return Fail(name + ": unknown component type " + std::to_string(a.componentType));
        }
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m_.bufferViews.size())) {
            return Fail(name + ": buffer view " + std::to_string(a.bufferView) + " does not exist");
        }
        const tinygltf::BufferView& v = m_.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(m_.buffers.size())) {
            return Fail(name + ": buffer " + std::to_string(v.buffer) + " does not exist");
        }
        const std::vector<unsigned char>& data =
            m_.buffers[static_cast<std::size_t>(v.buffer)].data;
        const std::size_t element = static_cast<std::size_t>(width * bytes);
        // A stride of 0 means tightly packed. Otherwise elements are interleaved with other data
        // and start `stride` bytes apart.
        const std::size_t stride = v.byteStride != 0 ? v.byteStride : element;
        // Worked out so that no sum can wrap round, whatever the file claims.
        const bool viewFits =
            v.byteOffset <= data.size() && v.byteLength <= data.size() - v.byteOffset;
        // The last element needs its own bytes but not a full stride after it. Take ten float
        // VEC3s, 12 bytes each, with stride 32 in a view of 300 bytes: (300 - 0 - 12) / 32 = 9,
        // and count - 1 = 9 fits, although 10 * 32 would be 320. Eleven give 10 > 9 and are
        // refused. The tests run left to right, so each subtraction is known not to go below zero.
        const bool elementsFit =
            a.count == 0 ||
            (a.byteOffset <= v.byteLength && element <= v.byteLength - a.byteOffset &&
             a.count - 1 <= (v.byteLength - a.byteOffset - element) / stride);
        if (!viewFits || !elementsFit) {
            return Fail(name + ": its " + std::to_string(a.count) +
                        " elements run past the end of the data");
        }
        const unsigned char* base = data.data() + v.byteOffset + a.byteOffset;
        // Affects the 8 and 16 bit types; floats and 32-bit integers come out as they are either
        // way.
        const bool scale = normalise || a.normalized;
        out.resize(a.count * static_cast<std::size_t>(width));
        for (std::size_t i = 0; i < a.count; ++i) {
            const unsigned char* e = base + i * stride;
            for (int c = 0; c < width; ++c) {
                const unsigned char* p = e + c * bytes;
                double x = 0.0;
                switch (a.componentType) {
                    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                        float f;
                        // Copied byte by byte because nothing guarantees that p is aligned for a
                        // float. The wider integers below are read the same way.
                        std::memcpy(&f, p, 4);
                        x = f;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                        std::uint32_t u;
                        std::memcpy(&u, p, 4);
                        x = u;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        std::uint16_t u;
                        std::memcpy(&u, p, 2);
                        x = scale ? u / 65535.0 : u;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_SHORT: {
                        std::int16_t s;
                        std::memcpy(&s, p, 2);
                        // Signed types have one more negative value than positive: -32768 / 32767
                        // is slightly under -1, so it is raised to -1. Signed bytes get the same
                        // treatment, with -128 / 127.
                        x = scale ? std::max(s / 32767.0, -1.0) : s;
                        break;
                    }
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                        x = scale ? *p / 255.0 : *p;
                        break;
                    default: {
                        const auto s = static_cast<std::int8_t>(*p);
                        x = scale ? std::max(s / 127.0, -1.0) : s;
                    }
                }
                // Only the float case can fail here. Refusing it at this point means that code
                // further on can compare and cast the numbers without testing for NaN or infinity
                // again.
                if (!std::isfinite(x)) {
                    return Fail(name + ": element " + std::to_string(i) + " is not a number");
                }
                out[i * static_cast<std::size_t>(width) + static_cast<std::size_t>(c)] = x;
            }
        }
        return true;
    }

    // Output material i is the file's material i, which is why a mesh can keep the file's material
    // numbers. A bad texture or image reference stops the load, while malformed extras are skipped
    // and leave the defaults standing.
    void Materials() {
        for (std::size_t i = 0; i < m_.materials.size() && ok_; ++i) {
            const tinygltf::Material& src = m_.materials[i];
            ModelMaterial mat;
            mat.name = src.name;
            const std::vector<double>& f = src.pbrMetallicRoughness.baseColorFactor;
            if (f.size() == 4) {
                mat.baseColor = {F(f[0]), F(f[1]), F(f[2]), F(f[3])};
            }
            // A first guess for files from other programs. A "kind" in the extras below replaces
            // it, so this has to run before them.
            if (src.alphaMode == "BLEND") {
                mat.kind = ShaderKind::Transparent;
            }
            const int tex = src.pbrMetallicRoughness.baseColorTexture.index;
            if (tex >= 0) {
                if (tex >= static_cast<int>(m_.textures.size())) {
                    Fail("material " + std::to_string(i) + ": texture " + std::to_string(tex) +
                         " does not exist");
                    return;
                }
                // A material names a texture, the texture names an image, and the image names a
                // buffer view. Each step has its own range check before it is followed.
                const int source = m_.textures[static_cast<std::size_t>(tex)].source;
                if (source < 0 || source >= static_cast<int>(m_.images.size())) {
                    Fail("texture " + std::to_string(tex) + ": image " + std::to_string(source) +
                         " does not exist");
                    return;
                }
                const tinygltf::Image& img = m_.images[static_cast<std::size_t>(source)];
                // An image without a buffer view has no bytes inside the file's data, and the
                // material is then left without a texture.
                if (img.bufferView >= 0) {
                    const std::string what = "image " + std::to_string(source);
                    if (img.bufferView >= static_cast<int>(m_.bufferViews.size())) {
                        Fail(what + ": buffer view " + std::to_string(img.bufferView) +
                             " does not exist");
                        return;
                    }
                    const tinygltf::BufferView& v =
                        m_.bufferViews[static_cast<std::size_t>(img.bufferView)];
                    // Subtracting from the size, after the offset is known not to exceed it,
                    // avoids adding two numbers from the file that could wrap round and look
                    // small.
                    if (v.buffer < 0 || v.buffer >= static_cast<int>(m_.buffers.size()) ||
                        v.byteOffset > m_.buffers[static_cast<std::size_t>(v.buffer)].data.size() ||
                        v.byteLength > m_.buffers[static_cast<std::size_t>(v.buffer)].data.size() -
                                           v.byteOffset) {
                        Fail(what + ": its bytes run past the end of the data");
                        return;
                    }
                    const auto& data = m_.buffers[static_cast<std::size_t>(v.buffer)].data;
                    // The bytes go over still encoded. A nameless image borrows the material's
                    // name. An image shared by two materials is passed to FromEncoded once for
                    // each.
                    auto t = Texture::FromEncoded(
                        img.name.empty() ? mat.name : img.name,
                        std::string(reinterpret_cast<const char*>(data.data()) + v.byteOffset,
                                    v.byteLength));
                    if (!t) {
                        Fail(what + " is not a readable PNG, JPEG, BMP or TGA");
                        return;
                    }
                    mat.baseColorTexture = std::move(t);
                }
            }
            // What the game's own export keeps besides: its shader and properties.
            if (!src.extras_json_string.empty()) {
                // Text that does not parse becomes a JSON null, which fails the is_object test
                // below, so broken extras are ignored. The string is filled because LoadGlb asks
                // tinygltf to keep the original JSON.
                const nlohmann::ordered_json extra =
                    ParseJsonQuietly(src.extras_json_string).value_or(nullptr);
                if (extra.is_object() && extra.contains("pullrun") &&
                    extra["pullrun"].is_object()) {
                    // The contains tests before each lookup are needed: on a const JSON object,
                    // operator[] must not be used with a missing key.
                    const nlohmann::ordered_json& p = extra["pullrun"];
                    if (p.contains("shader") && p["shader"].is_string()) {
                        mat.shader = p["shader"].get<std::string>();
                    }
                    if (p.contains("kind") && p["kind"].is_string()) {
                        mat.kind = ShaderKindOf(p["kind"].get<std::string>());
                    }
                    if (p.contains("colors") && p["colors"].is_object()) {
                        // An entry that is not exactly four numbers is passed over without an
                        // error. Checking that they are numbers first matters because F would
                        // throw on anything else.
                        for (const auto& [k, c] : p["colors"].items()) {
                            if (c.is_array() && c.size() == 4 &&
                                std::all_of(c.begin(), c.end(),
                                            [](const nlohmann::ordered_json& x) {
                                                return x.is_number();
                                            })) {
                                mat.colors.push_back(
                                    {k, Color{F(c[0]), F(c[1]), F(c[2]), F(c[3])}});
                            }
                        }
                    }
                    if (p.contains("floats") && p["floats"].is_object()) {
                        for (const auto& [k, x] : p["floats"].items()) {
                            if (x.is_number()) {
                                mat.floats.push_back({k, F(x)});
                            }
                        }
                    }
                }
            }
            out_.materials.push_back(std::move(mat));
        }
    }

    // Made on first need and then shared by the primitives that name no material. It goes at the
    // end of the list, after Materials() has finished, so the file's own material numbers keep
    // their meaning.
    int DefaultMaterial() {
        if (defaultMaterial_ < 0) {
            defaultMaterial_ = static_cast<int>(out_.materials.size());
            ModelMaterial mat;
            mat.name = "default";
            out_.materials.push_back(mat);
        }
        return defaultMaterial_;
    }

    // Joins all primitives of a file mesh into one Mesh with a shared vertex list and one SubMesh
    // for each primitive. Every file mesh gives one output mesh, even one without primitives, so
    // mesh numbers stay the same as in the file and nodes can use them directly.
    void Meshes() {
        // Scratch space shared by all primitives. After the checks, an empty vector means that the
        // current primitive lacks the attribute.
        std::vector<double> pos, nrm, uv, jnt, wgt, idx;
        for (std::size_t mi = 0; mi < m_.meshes.size() && ok_; ++mi) {
            const tinygltf::Mesh& src = m_.meshes[mi];
            ModelMesh mesh;
            mesh.mesh = std::make_shared<Mesh>();
            mesh.mesh->name = src.name;
            // Turns true at the first primitive with joints and stays so, which makes later
            // primitives without joints still add filler entries.
            bool skinned = false;
            for (std::size_t pi = 0; pi < src.primitives.size(); ++pi) {
                const tinygltf::Primitive& prim = src.primitives[pi];
                const std::string where =
                    "mesh " + std::to_string(mi) + " primitive " + std::to_string(pi);
                // A mode of -1 is tinygltf's mark for "not set", and triangles are glTF's default.
                if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) {
                    Fail(where + ": only triangles are read (mode " + std::to_string(prim.mode) +
                         ")");
                    return;
                }
                const auto attr = [&](const char* key) {
                    const auto it = prim.attributes.find(key);
                    return it == prim.attributes.end() ? -1 : it->second;
                };
                if (attr("POSITION") < 0) {
                    Fail(where + ": no positions");
                    return;
                }
                if (!Read(attr("POSITION"), TINYGLTF_TYPE_VEC3, where + " positions", pos)) {
                    return;
                }
                const std::size_t n = pos.size() / 3;
                // Loads an optional attribute and insists on one element for each position. A
                // missing one counts as success but clears the vector, which would otherwise still
                // hold the previous primitive's values.
                const auto matching = [&](int a, int type, const char* what, std::vector<double>& v,
                                          bool normalise = false) {
                    if (a < 0) {
                        v.clear();
                        return true;
                    }
                    if (!Read(a, type, where + " " + what, v, normalise)) {
                        return false;
                    }
                    if (v.size() / static_cast<std::size_t>(Components(type)) != n) {
                        return Fail(
                            where + ": " + what + " for " +
                            std::to_string(v.size() / static_cast<std::size_t>(Components(type))) +
                            " vertices, positions for " + std::to_string(n));
                    }
                    return true;
                };
                // Weights are read with scaling on, so a byte weight of 255 becomes 1.0. Joints
                // are read without asking for it, since they are numbers of joints and must stay
                // whole.
                if (!matching(attr("NORMAL"), TINYGLTF_TYPE_VEC3, "normals", nrm) ||
                    !matching(attr("TEXCOORD_0"), TINYGLTF_TYPE_VEC2, "uvs", uv) ||
                    !matching(attr("JOINTS_0"), TINYGLTF_TYPE_VEC4, "joints", jnt) ||
                    !matching(attr("WEIGHTS_0"), TINYGLTF_TYPE_VEC4, "weights", wgt, true)) {
                    return;
                }
                // The copying below looks at jnt alone to decide whether to read wgt, so the two
                // must be present or absent together.
                if (jnt.empty() != wgt.empty()) {
                    Fail(where + ": joints without weights or weights without joints");
                    return;
                }
                // After this check the cast to a 16-bit integer is exact. Whether the number
                // exists in the skin cannot be known yet; Skins() checks that once nodes have tied
                // meshes to skins.
                for (double j : jnt) {
                    if (j < 0.0 || j > 65535.0 || j != std::floor(j)) {
                        Fail(where + ": joint " + std::to_string(j) + " is not a joint number");
                        return;
                    }
                }
                if (prim.indices >= 0) {
                    if (!Read(prim.indices, TINYGLTF_TYPE_SCALAR, where + " indices", idx)) {
                        return;
                    }
                    // Looking up the accessor directly is fine here because Read has already
                    // refused a number out of range. Signed and float types are turned away, as
                    // glTF allows unsigned integers for indices.
                    const int type =
                        m_.accessors[static_cast<std::size_t>(prim.indices)].componentType;
                    if (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                        type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                        type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
                        Fail(where + ": indices are not unsigned integers");
                        return;
                    }
                } else {
                    // Without an index list the vertices form triangles in the order they are
                    // stored, so the list is simply 0, 1, 2 and so on.
                    idx.resize(n);
                    for (std::size_t i = 0; i < n; ++i) {
                        idx[i] = static_cast<double>(i);
                    }
                }
                if (idx.size() % 3 != 0) {
                    Fail(where + ": " + std::to_string(idx.size()) +
                         " indices do not make whole triangles");
                    return;
                }
                // Checked against this primitive's own vertices, before the offset into the joined
                // list is added. Later an index that is too large would quietly point into another
                // primitive's vertices. A double holds any 32-bit index exactly.
                for (double i : idx) {
                    if (i < 0 || i >= static_cast<double>(n)) {
                        Fail(where + ": index " + std::to_string(static_cast<long long>(i)) +
                             " is past its " + std::to_string(n) + " vertices");
                        return;
                    }
                }
                int material = prim.material;
                if (material >= static_cast<int>(m_.materials.size())) {
                    Fail(where + ": material " + std::to_string(material) + " does not exist");
                    return;
                }
                if (material < 0) {
                    material = DefaultMaterial();
                }
                Mesh& dst = *mesh.mesh;
                // The number of vertices that earlier primitives have put in. It is taken before
                // this one's positions are added and serves both as index offset and as the length
                // to which the other arrays are filled up.
                const auto first = static_cast<std::uint32_t>(dst.positions.size());
                for (std::size_t v = 0; v < n; ++v) {
                    dst.positions.push_back(
                        Mirror(Vec3(pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2])));
                }
                // Every vertex gets a normal and a uv once any primitive has them.
                if (!nrm.empty() || !dst.normals.empty()) {
                    // Fills in for earlier primitives that had no normals; if they had them, the
                    // array is already this long and nothing changes. With 4 bare vertices first
                    // and then 3 with normals, it grows to 4 upward normals and ends at 7, in step
                    // with the positions. Uvs, joints and weights below follow the same scheme.
                    dst.normals.resize(first, Vec3(0.0f, 1.0f, 0.0f));
                    for (std::size_t v = 0; v < n; ++v) {
                        dst.normals.push_back(
                            nrm.empty() ? Vec3(0.0f, 1.0f, 0.0f)
                                        : Mirror(Vec3(nrm[v * 3], nrm[v * 3 + 1], nrm[v * 3 + 2])));
                    }
                }
                if (!uv.empty() || !dst.uvs.empty()) {
                    dst.uvs.resize(first, Vec2(0.0f));
                    for (std::size_t v = 0; v < n; ++v) {
                        // The file's v runs down the image, the engine's up.
                        dst.uvs.push_back(uv.empty() ? Vec2(0.0f)
                                                     : Vec2(uv[v * 2], 1.0 - uv[v * 2 + 1]));
                    }
                }
                // Keeps joints and weights as long as the positions once the mesh is skinned. A
                // vertex from a primitive without joints gets joint 0 four times with weight 0.
                if (!jnt.empty() || skinned) {
                    mesh.joints.resize(first, {0, 0, 0, 0});
                    mesh.weights.resize(first, Vec4(0.0f));
                    for (std::size_t v = 0; v < n; ++v) {
                        std::array<std::uint16_t, 4> j{0, 0, 0, 0};
                        Vec4 w(0.0f);
                        if (!jnt.empty()) {
                            for (int c = 0; c < 4; ++c) {
                                j[static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(
                                    jnt[v * 4 + static_cast<std::size_t>(c)]);
                                w[c] = static_cast<float>(wgt[v * 4 + static_cast<std::size_t>(c)]);
                            }
                        }
                        mesh.joints.push_back(j);
                        mesh.weights.push_back(w);
                    }
                    skinned = true;
                }
                SubMesh sub;
                sub.firstIndex = static_cast<std::uint32_t>(dst.indices.size());
                // Indices move by `first` into the joined vertex list, and the second and third
                // corners change places. If 100 vertices came before, the file's triangle 0, 1, 2
                // is stored as 100, 102, 101. SaveGlb swaps the same two corners back.
                for (std::size_t t = 0; t < idx.size(); t += 3) {
                    // Mirrored, the file's front faces wind the engine's way round
                    // only with two corners swapped.
                    dst.indices.push_back(first + static_cast<std::uint32_t>(idx[t]));
                    dst.indices.push_back(first + static_cast<std::uint32_t>(idx[t + 2]));
                    dst.indices.push_back(first + static_cast<std::uint32_t>(idx[t + 1]));
                }
                sub.indexCount = static_cast<std::uint32_t>(dst.indices.size()) - sub.firstIndex;
                dst.subMeshes.push_back(sub);
                // Runs parallel to subMeshes: entry i is the material of submesh i. SaveGlb
                // depends on that pairing.
                mesh.materials.push_back(material);
            }
            if (!mesh.joints.empty()) {
                mesh.joints.resize(mesh.mesh->positions.size(), {0, 0, 0, 0});
                mesh.weights.resize(mesh.mesh->positions.size(), Vec4(0.0f));
            }
            // Done after the last primitive, when the positions are complete.
            mesh.mesh->RecalculateBounds();
            out_.meshes.push_back(std::move(mesh));
        }
    }

    // Lists the nodes of one scene depth first, each parent before its children. A node's number
    // can therefore differ from the file's, and index_ records the translation. Nodes outside the
    // chosen scene are left out and keep -1 there.
    void Nodes() {
        if (!ok_) {
            return;
        }
        std::vector<int> roots;
        if (!m_.scenes.empty()) {
            // A file need not name a default scene; the first one is then used.
            const int s = m_.defaultScene >= 0 ? m_.defaultScene : 0;
            if (s >= static_cast<int>(m_.scenes.size())) {
                Fail("the default scene " + std::to_string(s) + " does not exist");
                return;
            }
            roots = m_.scenes[static_cast<std::size_t>(s)].nodes;
        } else {
            // No scene: every node that is nobody's child.
            std::vector<char> child(m_.nodes.size(), 0);
            for (const tinygltf::Node& n : m_.nodes) {
                for (int c : n.children) {
                    // A bad child number is passed over at this point, since this pass merely
                    // looks for roots. The visit below reports it when it reaches the parent.
                    if (c >= 0 && c < static_cast<int>(child.size())) {
                        child[static_cast<std::size_t>(c)] = 1;
                    }
                }
            }
            for (std::size_t i = 0; i < child.size(); ++i) {
                if (child[i] == 0) {
                    roots.push_back(static_cast<int>(i));
                }
            }
        }
        index_.assign(m_.nodes.size(), -1);
        // A std::function because the lambda has to call itself by name. It returns false once
        // something has failed, which unwinds the whole walk.
        std::function<bool(int, int)> visit = [&](int node, int parent) {
            if (node < 0 || node >= static_cast<int>(m_.nodes.size())) {
                return Fail("node " + std::to_string(node) + " does not exist (" +
                            std::to_string(m_.nodes.size()) + " nodes)");
            }
            // Catches a node with two parents and also a loop. If node 3 has child 5 and 5 has
            // child 3, the second visit to 3 finds its entry already set and stops, where the
            // recursion would otherwise never end.
            if (index_[static_cast<std::size_t>(node)] >= 0) {
                return Fail("node " + std::to_string(node) + " appears twice in the tree");
            }
            const tinygltf::Node& src = m_.nodes[static_cast<std::size_t>(node)];
            ModelNode dst;
            dst.name = src.name.empty() ? "node" + std::to_string(node) : src.name;
            dst.parent = parent;
            if (src.matrix.size() == 16) {
                Mat4 m;
                for (int i = 0; i < 16; ++i) {
                    // glTF stores matrices column by column and glm indexes by column first, so no
                    // transposing is needed. Element 12 goes to m[3][0], the x translation.
                    m[i / 4][i % 4] = F(src.matrix[static_cast<std::size_t>(i)]);
                }
                Vec3 skew;
                Vec4 perspective;
                // A ModelNode holds position, rotation and scale, so the matrix is taken apart
                // into these. Skew and perspective are required by the call but not kept. The call
                // returns false for a matrix that it cannot split, such as one with 0 in its last
                // corner.
                if (!glm::decompose(m, dst.scale, dst.rotation, dst.position, skew, perspective)) {
                    return Fail("node " + std::to_string(node) + ": its matrix is not a placement");
                }
            } else {
                if (src.translation.size() == 3) {
                    dst.position =
                        Vec3(F(src.translation[0]), F(src.translation[1]), F(src.translation[2]));
                }
                if (src.rotation.size() == 4) {
                    // The file's order is x, y, z, w, while this constructor takes w first.
                    const Quat q(F(src.rotation[3]), F(src.rotation[0]), F(src.rotation[1]),
                                 F(src.rotation[2]));
                    const float length = glm::length(q);
                    // Written as "not greater" so that a NaN length is refused too. The division
                    // below needs a length that is neither near zero nor infinite; very large
                    // components can square to infinity.
                    if (!(length > 1e-6f) || !std::isfinite(length)) {
                        return Fail("node " + std::to_string(node) + ": its rotation is not one");
                    }
                    dst.rotation = q / length;
                }
                if (src.scale.size() == 3) {
                    dst.scale = Vec3(F(src.scale[0]), F(src.scale[1]), F(src.scale[2]));
                }
            }
            const auto finite = [](const auto& v) {
                for (int c = 0; c < v.length(); ++c) {
                    if (!std::isfinite(v[c])) {
                        return false;
                    }
                }
                return true;
            };
            if (!finite(dst.position) || !finite(dst.scale) || !finite(dst.rotation)) {
                return Fail("node " + std::to_string(node) + ": its placement is not a number");
            }
            // Scale needs no mirroring: flipping x on both sides of a pure scale gives the same
            // scale back.
            dst.position = Mirror(dst.position);
            dst.rotation = Mirror(dst.rotation);
            // A negative number means no mesh and passes; later code tests for it. The skin below
            // is compared with the file's list, because the output's skins are not made until
            // after the nodes.
            if (src.mesh >= static_cast<int>(out_.meshes.size())) {
                return Fail("node " + std::to_string(node) + ": mesh " + std::to_string(src.mesh) +
                            " does not exist");
            }
            if (src.skin >= static_cast<int>(m_.skins.size())) {
                return Fail("node " + std::to_string(node) + ": skin " + std::to_string(src.skin) +
                            " does not exist");
            }
            dst.mesh = src.mesh;
            dst.skin = src.skin;
            const int mine = static_cast<int>(out_.nodes.size());
            // Set before the children are visited, which is what lets the check for repeats notice
            // a loop. The parent is also stored before them, so a parent's number is lower than
            // its children's, an order SaveGlb relies on.
            index_[static_cast<std::size_t>(node)] = mine;
            out_.nodes.push_back(std::move(dst));
            for (int c : src.children) {
                if (!visit(c, mine)) {
                    return false;
                }
            }
            return true;
        };
        for (int r : roots) {
            if (!visit(r, -1)) {
                return;
            }
        }
    }

    // Translates a file node number into ours. For a number out of range, or a node outside the
    // loaded scene, it records the failure and returns -1, and the caller has to stop.
    int NodeOf(int fileNode, const std::string& where) {
        if (fileNode < 0 || fileNode >= static_cast<int>(index_.size()) ||
            index_[static_cast<std::size_t>(fileNode)] < 0) {
            Fail(where + ": node " + std::to_string(fileNode) + " is not in the scene");
            return -1;
        }
        return index_[static_cast<std::size_t>(fileNode)];
    }

    // Skins keep the file's numbering, and so do the joints within one, because vertices refer to
    // joints by their place in this list. Only the node numbers are translated.
    void Skins() {
        std::vector<double> mats;
        for (std::size_t si = 0; si < m_.skins.size() && ok_; ++si) {
            const tinygltf::Skin& src = m_.skins[si];
            const std::string where = "skin " + std::to_string(si);
            ModelSkin skin;
            skin.name = src.name;
            for (int j : src.joints) {
                const int n = NodeOf(j, where);
                if (n < 0) {
                    return;
                }
                skin.joints.push_back(n);
            }
            // Identity is what glTF prescribes when a skin gives no inverse bind matrices.
            skin.inverseBind.assign(skin.joints.size(), Mat4(1.0f));
            if (src.inverseBindMatrices >= 0) {
                if (!Read(src.inverseBindMatrices, TINYGLTF_TYPE_MAT4, where + " inverse binds",
                          mats)) {
                    return;
                }
                // More matrices than joints are accepted and the surplus is ignored; fewer would
                // leave joints without one.
                if (mats.size() / 16 < skin.joints.size()) {
                    Fail(where + ": " + std::to_string(mats.size() / 16) + " inverse binds for " +
                         std::to_string(skin.joints.size()) + " joints");
                    return;
                }
                for (std::size_t j = 0; j < skin.joints.size(); ++j) {
                    Mat4 m;
                    for (int i = 0; i < 16; ++i) {
                        m[i / 4][i % 4] =
                            static_cast<float>(mats[j * 16 + static_cast<std::size_t>(i)]);
                    }
                    skin.inverseBind[j] = Mirror(m);
                }
            }
            out_.skins.push_back(std::move(skin));
        }
        // Each skinned mesh's joints must be in the skin that its node uses.
        for (std::size_t i = 0; i < out_.nodes.size() && ok_; ++i) {
            const ModelNode& node = out_.nodes[i];
            if (node.mesh < 0 || node.skin < 0) {
                continue;
            }
            const ModelMesh& mesh = out_.meshes[static_cast<std::size_t>(node.mesh)];
            const std::size_t count = out_.skins[static_cast<std::size_t>(node.skin)].joints.size();
            // All four slots of a vertex are checked, including those with weight 0, so code that
            // looks up every slot stays in range. A skin of 20 joints accepts 0 to 19.
            for (const auto& j : mesh.joints) {
                for (std::uint16_t k : j) {
                    if (k >= count) {
                        Fail("mesh " + std::to_string(node.mesh) + ": joint " + std::to_string(k) +
                             " is past the " + std::to_string(count) + " joints of skin " +
                             std::to_string(node.skin));
                        return;
                    }
                }
            }
        }
    }

    // Turns each animation into a clip with one channel for each animated node property. The
    // file's samplers may be shared between channels; here every channel gets its own copy of
    // times and values.
    void Clips() {
        std::vector<double> in, vals;
        for (std::size_t ai = 0; ai < m_.animations.size() && ok_; ++ai) {
            const tinygltf::Animation& src = m_.animations[ai];
            ModelClip clip;
            clip.name = src.name.empty() ? "clip" + std::to_string(ai) : src.name;
            for (std::size_t ci = 0; ci < src.channels.size(); ++ci) {
                const tinygltf::AnimationChannel& ch = src.channels[ci];
                const std::string where = "clip '" + clip.name + "' channel " + std::to_string(ci);
                ModelChannel out;
                // Numbers in one value: 3 for position and scale, 4 for the quaternion of a
                // rotation.
                int width = 3;
                if (ch.target_path == "translation") {
                    out.path = ModelPath::Position;
                } else if (ch.target_path == "rotation") {
                    out.path = ModelPath::Rotation;
                    width = 4;
                } else if (ch.target_path == "scale") {
                    out.path = ModelPath::Scale;
                } else {
                    // Morph weights: the engine has no morph targets.
                    continue;
                }
                // Comes after the path test, so a skipped channel cannot fail the load through its
                // target node.
                out.node = NodeOf(ch.target_node, where);
                if (out.node < 0) {
                    return;
                }
                if (ch.sampler < 0 || ch.sampler >= static_cast<int>(src.samplers.size())) {
                    Fail(where + ": sampler " + std::to_string(ch.sampler) + " does not exist");
                    return;
                }
                const tinygltf::AnimationSampler& s =
                    src.samplers[static_cast<std::size_t>(ch.sampler)];
                // Rotations may be stored as scaled integers, so they are read with scaling: a
                // 16-bit 32767 becomes 1.0. The test is on the width because it is 4 for rotations
                // alone.
                if (!Read(s.input, TINYGLTF_TYPE_SCALAR, where + " times", in) ||
                    !Read(s.output, width == 4 ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3,
                          where + " values", vals, width == 4)) {
                    return;
                }
                // Cubic splines carry an in and out tangent around each value.
                const bool cubic = s.interpolation == "CUBICSPLINE";
                const std::size_t per = cubic ? 3 : 1;
                // Five times need five values, or fifteen for a cubic spline. An empty channel is
                // refused as well, which is what makes out.times.back() valid further down.
                if (in.empty() ||
                    vals.size() / static_cast<std::size_t>(width) != in.size() * per) {
                    Fail(where + ": " + std::to_string(in.size()) + " times for " +
                         std::to_string(vals.size() / static_cast<std::size_t>(width)) + " values");
                    return;
                }
                for (std::size_t k = 0; k < in.size(); ++k) {
                    // Times may not be negative or go backwards. Two equal times in a row pass,
                    // and the first may be later than 0.
                    if (in[k] < 0.0 || (k > 0 && in[k] < in[k - 1])) {
                        Fail(where + ": times must rise from 0");
                        return;
                    }
                    // Skips the tangents of a spline. For key 2 of a cubic position track the
                    // place is (2 * 3 + 1) * 3 = 21, the middle one of that key's three triples.
                    // Without a spline it would be 2 * 3 = 6.
                    const std::size_t at =
                        (k * per + (cubic ? 1 : 0)) * static_cast<std::size_t>(width);
                    // A channel stores four numbers for every key whatever its path. Rotations are
                    // kept as x, y, z, w, and the others leave w at 0.
                    Vec4 v(vals[at], vals[at + 1], vals[at + 2], width == 4 ? vals[at + 3] : 0.0);
                    if (out.path == ModelPath::Rotation) {
                        const Quat q = Mirror(Quat(v.w, v.x, v.y, v.z));
                        v = Vec4(q.x, q.y, q.z, q.w);
                    } else if (out.path == ModelPath::Position) {
                        // The same mirroring as for a node's position. Scale values go through
                        // unchanged.
                        v.x = -v.x;
                    }
                    out.times.push_back(static_cast<float>(in[k]));
                    out.values.push_back(v);
                }
                // Everything else, cubic splines included, is marked as not stepped, and the
                // tangents are gone by now.
                out.step = s.interpolation == "STEP";
                // The clip lasts as long as its longest channel. The last time is the greatest
                // because the loop above refused any that fall.
                clip.length = std::max(clip.length, out.times.back());
                clip.channels.push_back(std::move(out));
            }
            out_.clips.push_back(std::move(clip));
        }
    }

    const tinygltf::Model& m_;
    ModelAsset& out_;
    // Checked by the loops of every stage; Fail clears it and Run sets it at the start.
    bool ok_ = true;
    std::string error_;
    // Place of the shared default material in out_.materials, or -1 until a primitive needs it.
    int defaultMaterial_ = -1;
    // File node index to ours.
    std::vector<int> index_;
};

// Builds the file's model from ours, into one buffer.
class Writer {
public:
    // Add writes to buffers[0], so that buffer has to exist before anything else is called. A
    // binary glTF file has room for one binary chunk, which is why all data shares it. The model
    // is held by reference and must outlive the writer.
    explicit Writer(tinygltf::Model& m) : m_(m) {
        m_.buffers.emplace_back();
        m_.asset.version = "2.0";
        m_.asset.generator = "pullrun";
    }

    // Appends raw bytes and returns the number of the new buffer view. The target says whether
    // they are vertex or index data, with 0 for neither. Numbers rather than pointers are handed
    // out because the lists keep growing.
    int Add(const void* data, std::size_t bytes, int target) {
        std::vector<unsigned char>& buf = m_.buffers[0].data;
        // glTF wants data aligned to the size of its components, at most 4 bytes for what is
        // written here. A buffer of 10 bytes is padded to 12 before the new view starts.
        while (buf.size() % 4 != 0) {
            buf.push_back(0);
        }
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = buf.size();
        v.byteLength = bytes;
        v.target = target;
        const auto* p = static_cast<const unsigned char*>(data);
        buf.insert(buf.end(), p, p + bytes);
        m_.bufferViews.push_back(v);
        return static_cast<int>(m_.bufferViews.size()) - 1;
    }

    // Stores floats as one tightly packed accessor and returns its number. The values must make
    // whole elements of the given type. `bounds` adds the smallest and largest value of each
    // component, which glTF demands for positions and for animation times.
    int Accessor(const std::vector<float>& values, int type, int target, bool bounds = false) {
        const int width = type == TINYGLTF_TYPE_SCALAR ? 1
                          : type == TINYGLTF_TYPE_VEC2 ? 2
                          : type == TINYGLTF_TYPE_VEC3 ? 3
                          : type == TINYGLTF_TYPE_VEC4 ? 4
                                                       : 16;
        tinygltf::Accessor a;
        a.bufferView = Add(values.data(), values.size() * sizeof(float), target);
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.type = type;
        a.count = values.size() / static_cast<std::size_t>(width);
        if (bounds && a.count > 0) {
            // Starts from the far ends so that the first value replaces both. The upper bound
            // starts at -max because numeric_limits<double>::min() is the smallest positive number
            // and would be wrong for all-negative data. Points (1, 2, 3) and (-1, 5, 0) give (-1,
            // 2, 0) and (1, 5, 3).
            a.minValues.assign(static_cast<std::size_t>(width), std::numeric_limits<double>::max());
            a.maxValues.assign(static_cast<std::size_t>(width),
                               -std::numeric_limits<double>::max());
            for (std::size_t i = 0; i < values.size(); ++i) {
                const std::size_t c = i % static_cast<std::size_t>(width);
                a.minValues[c] = std::min(a.minValues[c], static_cast<double>(values[i]));
                a.maxValues[c] = std::max(a.maxValues[c], static_cast<double>(values[i]));
            }
        }
        m_.accessors.push_back(a);
        return static_cast<int>(m_.accessors.size()) - 1;
    }

    // Always 32 bits wide, whatever the number of vertices, so no index can be cut off.
    int Indices(const std::vector<std::uint32_t>& values) {
        tinygltf::Accessor a;
        a.bufferView = Add(values.data(), values.size() * sizeof(std::uint32_t),
                           TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        a.type = TINYGLTF_TYPE_SCALAR;
        a.count = values.size();
        m_.accessors.push_back(a);
        return static_cast<int>(m_.accessors.size()) - 1;
    }

    // Four 16-bit numbers, 8 bytes in all, for each vertex. They are not marked as normalised, so
    // Read gives them back as whole numbers.
    int Joints(const std::vector<std::array<std::uint16_t, 4>>& joints) {
        tinygltf::Accessor a;
        a.bufferView =
            Add(joints.data(), joints.size() * sizeof(joints[0]), TINYGLTF_TARGET_ARRAY_BUFFER);
        a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
        a.type = TINYGLTF_TYPE_VEC4;
        a.count = joints.size();
        m_.accessors.push_back(a);
        return static_cast<int>(m_.accessors.size()) - 1;
    }

private:
    tinygltf::Model& m_;
};

// Builds a JSON array of numbers for the extras, in the form that Materials() accepts for a
// colour.
tinygltf::Value Numbers(std::initializer_list<double> xs) {
    tinygltf::Value::Array a;
    for (double x : xs) {
        a.emplace_back(x);
    }
    return tinygltf::Value(std::move(a));
}

}  // namespace

// The first clip wins when two share a name, and null means that there is none. The pointer leads
// into `clips`, so it goes stale when that vector grows or the asset is replaced.
const ModelClip* ModelAsset::FindClip(const std::string& name) const {
    for (const ModelClip& c : clips) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

// Counts what is placed, not what is stored: a mesh of 100 vertices used by three nodes adds 300,
// and one that no node uses adds nothing. Each node's mesh number must be valid, as the loader
// makes sure.
std::size_t ModelAsset::VertexCount() const {
    std::size_t n = 0;
    for (const ModelNode& node : nodes) {
        if (node.mesh >= 0) {
            n += meshes[static_cast<std::size_t>(node.mesh)].mesh->vertexCount();
        }
    }
    return n;
}

// `out` is emptied at the start and again if reading fails, so a caller never sees half a model.
// On failure `error` says why; on success it ends up empty.
bool LoadGlb(const std::string& bytes, ModelAsset& out, std::string& error) {
    out = ModelAsset{};
    // The header first: what is wrong with a file is clearer said here.
    if (bytes.size() < 12 || bytes.compare(0, 4, "glTF") != 0) {
        error = "not a glTF binary file (it does not start with 'glTF')";
        return false;
    }
    // The header is three 4-byte fields: the mark 'glTF', the version and the total length. The
    // size check above makes these two copies possible. The numbers are little-endian in the file
    // and are copied as they stand.
    std::uint32_t version = 0, length = 0;
    std::memcpy(&version, bytes.data() + 4, 4);
    std::memcpy(&length, bytes.data() + 8, 4);
    if (version != 2) {
        error = "glTF version " + std::to_string(version) + ", only 2 is read";
        return false;
    }
    // Only a file shorter than it claims is refused here; extra bytes at the end pass this check.
    if (length > bytes.size()) {
        error = "cut short: the header says " + std::to_string(length) + " bytes, the file has " +
                std::to_string(bytes.size());
        return false;
    }
    tinygltf::TinyGLTF loader;
    // Both settings have to be made before the load. The first leaves images undecoded for Reader,
    // and the second keeps each material's extras as text, without which Materials() would find no
    // shader, kind, colours or floats.
    loader.SetImageLoader(SkipImage, nullptr);
    loader.SetStoreOriginalJSONForExtrasAndExtensions(true);
    tinygltf::Model model;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&model, &err, &warn,
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned int>(bytes.size()))) {
        error = err.empty() ? "the file could not be read" : err;
        // The library's messages can end in line breaks, which would spoil a one-line display.
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) {
            error.pop_back();
        }
        return false;
    }
    Reader reader(model, out);
    if (!reader.Run(error)) {
        out = ModelAsset{};
        return false;
    }
    return true;
}

// Every list is written in the asset's own order, so material, mesh, node and skin numbers can be
// copied without translation. `bytes` is set only on success. The asset's numbers are trusted:
// each mesh pointer must be set and each parent must come before its children.
bool SaveGlb(const ModelAsset& model, std::string& bytes, std::string& error) {
    tinygltf::Model m;
    Writer w(m);
    for (const ModelMaterial& src : model.materials) {
        tinygltf::Material mat;
        mat.name = src.name;
        mat.pbrMetallicRoughness.baseColorFactor = {src.baseColor.r, src.baseColor.g,
                                                    src.baseColor.b, src.baseColor.a};
        // Written out because glTF's default for metallic is 1, which would make plain colours
        // look like metal in other programs.
        mat.pbrMetallicRoughness.metallicFactor = 0.0;
        mat.pbrMetallicRoughness.roughnessFactor = 0.8;
        // glTF has no additive mode, so blending is the closest for other programs. The exact kind
        // goes into the extras and wins on reading: a Lit material with alpha 0.5 is written as
        // BLEND but comes back as Lit.
        if (src.kind == ShaderKind::Transparent || src.kind == ShaderKind::Additive ||
            src.baseColor.a < 1.0f) {
            mat.alphaMode = "BLEND";
        }
        tinygltf::Value::Object game;
        game["shader"] = tinygltf::Value(src.shader);
        game["kind"] = tinygltf::Value(ShaderKindName(src.kind));
        tinygltf::Value::Object colors, floats;
        // Keyed by name, so if two colours share one, the later replaces the earlier. The floats
        // behave the same way.
        for (const auto& c : src.colors) {
            colors[c.name] = Numbers({c.value.r, c.value.g, c.value.b, c.value.a});
        }
        for (const auto& f : src.floats) {
            floats[f.name] = tinygltf::Value(static_cast<double>(f.value));
        }
        game["colors"] = tinygltf::Value(std::move(colors));
        game["floats"] = tinygltf::Value(std::move(floats));
        tinygltf::Value::Object extras;
        extras["pullrun"] = tinygltf::Value(std::move(game));
        mat.extras = tinygltf::Value(std::move(extras));
        m.materials.push_back(std::move(mat));
    }
    for (const ModelMesh& src : model.meshes) {
        const Mesh& mesh = *src.mesh;
        tinygltf::Mesh dst;
        dst.name = mesh.name;
        std::vector<float> pos, nrm, uv, wgt;
        for (const Vec3& p : mesh.positions) {
            const Vec3 q = Mirror(p);
            pos.insert(pos.end(), {q.x, q.y, q.z});
        }
        for (const Vec3& n : mesh.normals) {
            const Vec3 q = Mirror(n);
            nrm.insert(nrm.end(), {q.x, q.y, q.z});
        }
        for (const Vec2& t : mesh.uvs) {
            // The same flip as on loading: 0.25 becomes 0.75 and back again.
            uv.insert(uv.end(), {t.x, 1.0f - t.y});
        }
        for (const Vec4& x : src.weights) {
            wgt.insert(wgt.end(), {x.x, x.y, x.z, x.w});
        }
        // One set of vertex accessors for the whole mesh. Each primitive below gets a copy of this
        // map and differs from the others in its indices and material.
        std::map<std::string, int> attributes;
        attributes["POSITION"] =
            w.Accessor(pos, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER, true);
        // An attribute is written only when it covers every vertex, since glTF requires the same
        // count for all attributes of a primitive. An array of another length is left out and the
        // rest of the mesh is still saved.
        if (nrm.size() == pos.size()) {
            attributes["NORMAL"] =
                w.Accessor(nrm, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER);
        }
        if (uv.size() / 2 == pos.size() / 3 && !uv.empty()) {
            attributes["TEXCOORD_0"] =
                w.Accessor(uv, TINYGLTF_TYPE_VEC2, TINYGLTF_TARGET_ARRAY_BUFFER);
        }
        // The weights are expected to be as long as the joints, as Meshes() leaves them.
        if (!src.joints.empty() && src.joints.size() == mesh.positions.size()) {
            attributes["JOINTS_0"] = w.Joints(src.joints);
            attributes["WEIGHTS_0"] =
                w.Accessor(wgt, TINYGLTF_TYPE_VEC4, TINYGLTF_TARGET_ARRAY_BUFFER);
        }
        std::vector<SubMesh> subs = mesh.subMeshes;
        // A mesh without submeshes is written as one primitive that covers all its indices.
        if (subs.empty()) {
            subs.push_back({0, static_cast<std::uint32_t>(mesh.indices.size())});
        }
        for (std::size_t s = 0; s < subs.size(); ++s) {
            std::vector<std::uint32_t> idx;
            // Takes whole triangles only: with 7 indices it stops after the ones at 0 and 3,
            // because 6 + 2 is not below 7. The swap of the last two corners undoes the one made
            // on loading.
            for (std::uint32_t i = subs[s].firstIndex;
                 i + 2 < subs[s].firstIndex + subs[s].indexCount; i += 3) {
                idx.insert(idx.end(), {mesh.indices[i], mesh.indices[i + 2], mesh.indices[i + 1]});
            }
            tinygltf::Primitive prim;
            prim.attributes = attributes;
            prim.indices = w.Indices(idx);
            prim.mode = TINYGLTF_MODE_TRIANGLES;
            // A submesh without a material of its own gets -1, no material, and picks up the
            // shared default when the file is read.
            prim.material = s < src.materials.size() ? src.materials[s] : -1;
            dst.primitives.push_back(std::move(prim));
        }
        m.meshes.push_back(std::move(dst));
    }
    m.scenes.emplace_back();
    m.defaultScene = 0;
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const ModelNode& src = model.nodes[i];
        tinygltf::Node node;
        node.name = src.name;
        const Vec3 p = Mirror(src.position);
        const Quat q = Mirror(src.rotation);
        node.translation = {p.x, p.y, p.z};
        node.rotation = {q.x, q.y, q.z, q.w};
        node.scale = {src.scale.x, src.scale.y, src.scale.z};
        node.mesh = src.mesh;
        node.skin = src.skin;
        m.nodes.push_back(std::move(node));
        // The parent's node must already be in the list to receive the child, hence the rule that
        // parents come first. A node without a parent becomes a root of the single scene.
        if (src.parent >= 0) {
            m.nodes[static_cast<std::size_t>(src.parent)].children.push_back(static_cast<int>(i));
        } else {
            m.scenes[0].nodes.push_back(static_cast<int>(i));
        }
    }
    for (const ModelSkin& src : model.skins) {
        tinygltf::Skin skin;
        skin.name = src.name;
        skin.joints = src.joints;
        std::vector<float> mats;
        for (const Mat4& b : src.inverseBind) {
            // The same mirroring as on loading, then written column by column as glTF expects.
            const Mat4 f = Mirror(b);
            for (int i = 0; i < 16; ++i) {
                mats.push_back(f[i / 4][i % 4]);
            }
        }
        skin.inverseBindMatrices = w.Accessor(mats, TINYGLTF_TYPE_MAT4, 0);
        m.skins.push_back(std::move(skin));
    }
    for (const ModelClip& src : model.clips) {
        tinygltf::Animation anim;
        anim.name = src.name;
        for (const ModelChannel& ch : src.channels) {
            std::vector<float> values;
            for (const Vec4& v : ch.values) {
                if (ch.path == ModelPath::Rotation) {
                    // Channel values hold x, y, z, w, while Quat takes w first, hence the
                    // reordering before the mirror and again after it.
                    const Quat q = Mirror(Quat(v.w, v.x, v.y, v.z));
                    values.insert(values.end(), {q.x, q.y, q.z, q.w});
                } else {
                    values.insert(values.end(),
                                  {ch.path == ModelPath::Position ? -v.x : v.x, v.y, v.z});
                }
            }
            tinygltf::AnimationSampler s;
            // Each channel writes its own sampler with its own times, even if two channels have
            // the same ones. That is why the channel can point at the sampler added last.
            s.input = w.Accessor(ch.times, TINYGLTF_TYPE_SCALAR, 0, true);
            s.output = w.Accessor(
                values, ch.path == ModelPath::Rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3,
                0);
            s.interpolation = ch.step ? "STEP" : "LINEAR";
            anim.samplers.push_back(s);
            tinygltf::AnimationChannel c;
            c.sampler = static_cast<int>(anim.samplers.size()) - 1;
            c.target_node = ch.node;
            c.target_path = ch.path == ModelPath::Position   ? "translation"
                            : ch.path == ModelPath::Rotation ? "rotation"
                                                             : "scale";
            anim.channels.push_back(c);
        }
        m.animations.push_back(std::move(anim));
    }
    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    // The two flags ask for compact JSON and for the binary form, in which the first buffer goes
    // into the file's binary chunk.
    if (!writer.WriteGltfSceneToStream(&m, out, false, true)) {
        error = "the model could not be written";
        return false;
    }
    bytes = out.str();
    return true;
}

}  // namespace engine
