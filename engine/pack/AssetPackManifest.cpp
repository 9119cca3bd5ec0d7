/*
 * Keeps, for each pack, the complete ordered list of packs to open before it, and converts that to
 * and from text. FromDirect computes the lists from direct dependencies, ToText writes them out,
 * and Parse reads them back without recomputing or checking their order. Both builders work on a
 * local manifest and assign it to the output only on success, so a failure leaves the caller's
 * object alone.
 */
#include "engine/pack/AssetPackManifest.h"

#include <unordered_set>

#include "engine/pack/AssetPack.h"

namespace engine {
namespace {

// GetAllDependencies returns a reference, so an unknown pack needs an empty list that outlives the
// call.
const std::vector<std::string> kNone;

void SetError(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}

// Counting '\r' as space lets text with CRLF line ends parse the same way.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits on spaces and tabs.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSpace(s[i])) {
            ++i;
        }
        std::size_t j = i;
        while (j < s.size() && !IsSpace(s[j])) {
            ++j;
        }
        // Nothing is found when only trailing spaces remain. The views point into s, so they are
        // valid only as long as its text.
        if (j > i) {
            out.push_back(s.substr(i, j - i));
        }
        i = j;
    }
    return out;
}

}  // namespace

void AssetPackManifest::SetDependencies(const std::string& pack, std::vector<std::string> all) {
    // A pack recorded again keeps its first place in order_; only its list is replaced. Every name
    // in order_ therefore has an entry in deps_, which ToText relies on.
    if (deps_.count(pack) == 0) {
        order_.push_back(pack);
    }
    deps_[pack] = std::move(all);
}

const std::vector<std::string>& AssetPackManifest::GetAllDependencies(
    const std::string& pack) const {
    auto it = deps_.find(pack);
    return it == deps_.end() ? kNone : it->second;
}

std::string AssetPackManifest::ToText() const {
    std::string out;
    for (const std::string& pack : order_) {
        out += pack;
        out += ':';
        for (const std::string& dep : deps_.at(pack)) {
            out += ' ';
            out += dep;
        }
        out += '\n';
    }
    return out;
}

bool AssetPackManifest::Parse(std::string_view text, AssetPackManifest& out, std::string* error) {
    AssetPackManifest parsed;
    int lineNo = 0;
    std::size_t pos = 0;
    // The <= allows one more pass after a final newline; that line is empty and is skipped.
    // Setting pos to end + 1 then moves past the size and ends the loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;

        const std::vector<std::string_view> probe = Words(line);
        if (probe.empty() || probe.front().front() == '#') {
            continue;
        }
        const std::string where = "manifest line " + std::to_string(lineNo) + ": ";
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            SetError(error, where + "expected \"pack: dependencies\"");
            return false;
        }
        const std::vector<std::string_view> head = Words(line.substr(0, colon));
        // Exactly one word may stand before the colon, so both ": fx" and "a b: fx" are refused.
        if (head.size() != 1 || !AssetPack::IsSafePackName(head.front())) {
            SetError(error, where + "bad pack name '" + std::string(line.substr(0, colon)) + "'");
            return false;
        }
        const std::string pack(head.front());
        if (parsed.Contains(pack)) {
            SetError(error, where + "pack '" + pack + "' is listed twice");
            return false;
        }
        std::vector<std::string> deps;
        for (std::string_view word : Words(line.substr(colon + 1))) {
            if (!AssetPack::IsSafePackName(word)) {
                SetError(error, where + "bad dependency name '" + std::string(word) + "'");
                return false;
            }
            deps.emplace_back(word);
        }
        parsed.SetDependencies(pack, std::move(deps));
    }
    out = std::move(parsed);
    return true;
}

bool AssetPackManifest::FromDirect(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& direct,
    AssetPackManifest& out, std::string* error) {
    // Maps each pack to its direct list, or to null when it is only named as a dependency. The
    // pointers refer into direct, which outlives the map.
    std::unordered_map<std::string, const std::vector<std::string>*> directOf;
    std::vector<std::string> packs;
    for (const auto& [pack, deps] : direct) {
        if (!AssetPack::IsSafePackName(pack)) {
            SetError(error, "bad pack name '" + pack + "'");
            return false;
        }
        if (!directOf.emplace(pack, &deps).second) {
            SetError(error, "pack '" + pack + "' is listed twice");
            return false;
        }
        packs.push_back(pack);
    }
    // Runs after all listed packs are in the map; in a single pass, a null entry for a dependency
    // would make its own later listing look like a duplicate.
    for (const auto& [pack, deps] : direct) {
        for (const std::string& dep : deps) {
            if (!AssetPack::IsSafePackName(dep)) {
                SetError(error, "pack '" + pack + "': bad dependency name '" + dep + "'");
                return false;
            }
            if (directOf.emplace(dep, nullptr).second) {
                packs.push_back(dep);
            }
        }
    }

    // Depth first: everything a dependency needs comes before it.
    AssetPackManifest built;
    // Each pack gets a fresh walk, so its list is complete by itself and cycles are caught from
    // whichever pack reaches them first.
    for (const std::string& root : packs) {
        std::vector<std::string> all;
        std::unordered_set<std::string> added;
        std::vector<std::string> path{root};
        std::string cycle;
        // A lambda cannot name itself, so it receives itself as the first argument in order to
        // recurse.
        auto visit = [&](auto&& self, const std::string& pack) -> bool {
            const std::vector<std::string>* deps = directOf.at(pack);
            if (deps == nullptr) {
                return true;
            }
            for (const std::string& dep : *deps) {
                // path holds the chain from root to the current pack, so meeting a name on it
                // again means a cycle. If a needs b and b needs a, the message reads "a -> b ->
                // a".
                for (const std::string& onPath : path) {
                    if (onPath == dep) {
                        for (const std::string& step : path) {
                            cycle += step + " -> ";
                        }
                        cycle += dep;
                        return false;
                    }
                }
                // Reached before by another branch, so it is already in the list with its own
                // dependencies ahead of it.
                if (added.count(dep) != 0) {
                    continue;
                }
                path.push_back(dep);
                if (!self(self, dep)) {
                    return false;
                }
                // Appending after the recursion puts needs first: if items needs fx and common,
                // and fx needs common, the list for items is common, fx, with common entered once.
                path.pop_back();
                added.insert(dep);
                all.push_back(dep);
            }
            return true;
        };
        if (!visit(visit, root)) {
            SetError(error, "dependency cycle: " + cycle);
            return false;
        }
        built.SetDependencies(root, std::move(all));
    }
    out = std::move(built);
    return true;
}

}  // namespace engine
