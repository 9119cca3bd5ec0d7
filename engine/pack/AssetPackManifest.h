#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// Lists, for every pack, all the packs it depends on, direct and indirect, in the
// order they are to be opened. Stored as text in the main pack, one pack a line:
//
//   items: common fx
//   fx: common
//   common:
//
// Blank lines and lines starting with '#' are skipped.
class AssetPackManifest {
public:
    // Records every dependency of pack, in load order; replaces what was there.
    void SetDependencies(const std::string& pack, std::vector<std::string> all);
    // Empty for a pack the manifest does not know.
    const std::vector<std::string>& GetAllDependencies(const std::string& pack) const;
    bool Contains(const std::string& pack) const { return deps_.count(pack) != 0; }
    // Every pack listed, in the order recorded.
    const std::vector<std::string>& GetAllPacks() const { return order_; }

    std::string ToText() const;
    // False with a message (line number, what is wrong) on bad input; out is then
    // left untouched.
    static bool Parse(std::string_view text, AssetPackManifest& out, std::string* error = nullptr);

    // Builds the manifest from each pack's direct dependencies: a pack's list holds
    // the dependencies of each dependency before the dependency itself. A pack named
    // only as a dependency is added with none. False on a cycle or a bad name.
    static bool FromDirect(
        const std::vector<std::pair<std::string, std::vector<std::string>>>& direct,
        AssetPackManifest& out, std::string* error = nullptr);

private:
    std::unordered_map<std::string, std::vector<std::string>> deps_;
    std::vector<std::string> order_;
};

}  // namespace engine
