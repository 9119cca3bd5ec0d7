/*
 * Turns the mangled names that type_info gives into readable C++ names, in full or cut down to the
 * bare class name. TypeReader is a recursive descent parser over one string: Type picks a rule
 * from the next character, and Nested, NameWithArgs and TemplateArgs call back into it or into
 * each other for the parts. They share a cursor, pos_, and a table, subs_, of the pieces already
 * read, which later parts of the name refer to by number. The order in which pieces enter that
 * table is therefore as important as the text produced. A name that cannot be read falls back to
 * the raw string.
 */
#include "engine/TypeName.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace engine {

namespace {

// Reads the mangled type names that type_info gives (the Itanium C++ ABI), for
// the kinds of types messages name: builtins, classes in namespaces, templates
// over types and numbers, pointers, references and const. Anything else (local
// classes, function types) is refused and the raw name used. The library's own
// demangler reads every name there is and costs the web build 46 KB.
class TypeReader {
public:
    // Keeps a view, not a copy, so the characters must outlive the reader. One reader serves one
    // name, since the cursor and the table are not reset.
    explicit TypeReader(std::string_view mangled) : s_(mangled) {}

    // Text left over after a complete type means the name holds something these rules do not
    // cover, so it counts as a failure even though out has already been written.
    bool Read(std::string& out) { return Type(out) && pos_ == s_.size(); }

private:
    bool Peek(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
    bool Eat(char c) {
        if (Peek(c)) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool Eat(std::string_view text) {
        // substr throws if pos_ is past the end, so each advance of the cursor has to follow a
        // bounds check. At the very end it gives an empty view, which simply fails to match.
        if (s_.substr(pos_, text.size()) == text) {
            pos_ += text.size();
            return true;
        }
        return false;
    }

    static const char* Builtin(char c) {
        switch (c) {
            case 'v':
                return "void";
            case 'b':
                return "bool";
            case 'c':
                return "char";
            case 'a':
                return "signed char";
            case 'h':
                return "unsigned char";
            case 's':
                return "short";
            case 't':
                return "unsigned short";
            case 'i':
                return "int";
            case 'j':
                return "unsigned int";
            case 'l':
                return "long";
            case 'm':
                return "unsigned long";
            case 'x':
                return "long long";
            case 'y':
                return "unsigned long long";
            case 'f':
                return "float";
            case 'd':
                return "double";
            case 'e':
                return "long double";
            case 'w':
                return "wchar_t";
            default:
                return nullptr;
        }
    }

    // As the library writes a number of a type: 3ul, -2, true.
    static std::string Literal(char type, const std::string& digits) {
        switch (type) {
            case 'b':
                return digits == "0" ? "false" : "true";
            case 'i':
                return digits;
            case 'j':
                return digits + "u";
            case 'l':
                return digits + "l";
            case 'm':
                return digits + "ul";
            case 'x':
                return digits + "ll";
            case 'y':
                return digits + "ull";
            default:
                // Types without a suffix are written as a cast: type h with digits 65 gives
                // "(unsigned char)65". Builtin must not return null here, and TemplateArgs checks
                // that before it calls.
                return std::string("(") + Builtin(type) + ")" + digits;
        }
    }

    // Reads a decimal length and then that many characters: "5Timer" gives n = 5 and appends
    // "Timer". A missing or zero length, or one that runs past the end of the string, is refused.
    bool SourceName(std::string& out) {
        std::size_t n = 0;
        if (pos_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
            return false;
        }
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
            n = n * 10 + static_cast<std::size_t>(s_[pos_++] - '0');
        }
        if (n == 0 || pos_ + n > s_.size()) {
            return false;
        }
        const std::string_view name = s_.substr(pos_, n);
        pos_ += n;
        // The ABI gives an unnamed namespace a made-up name with this prefix, so the readable form
        // is put in its place.
        if (name.substr(0, 11) == "_GLOBAL__N_") {
            out += "(anonymous namespace)";
        } else {
            out.append(name);
        }
        return true;
    }

    // S_, S0_, S1_... and the standard abbreviations.
    bool Substitution(std::string& out) {
        // Refers back to a piece read earlier. The result is appended but not stored again,
        // because a repeated entry would shift the number of each later one.
        if (!Eat('S')) {
            return false;
        }
        if (Eat('a')) {
            out += "std::allocator";
            return true;
        }
        if (Eat('s')) {
            out += "std::string";
            return true;
        }
        std::size_t index = 0;
        if (!Eat('_')) {
            std::size_t id = 0;
            bool any = false;
            while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) ||
                                        std::isupper(static_cast<unsigned char>(s_[pos_])))) {
                const char c = s_[pos_++];
                // The number is in base 36 with capital letters as the digits from 10 up, so "SA_"
                // gives id 10 and "S10_" gives id 36.
                id = id * 36 + static_cast<std::size_t>(std::isdigit(static_cast<unsigned char>(c))
                                                            ? c - '0'
                                                            : c - 'A' + 10);
                any = true;
            }
            if (!any || !Eat('_')) {
                return false;
            }
            // "S_" is entry 0, so numbered forms start one later: "S0_" is entry 1 and "SA_" is
            // entry 11.
            index = id + 1;
        }
        // A reference to an entry not yet stored means the table and the name disagree, so the
        // read fails rather than guessing.
        if (index >= subs_.size()) {
            return false;
        }
        out += subs_[index];
        return true;
    }

    // A source name and the template arguments that may follow it; the name alone
    // is a substitution candidate then.
    bool NameWithArgs(std::string& out) {
        if (!SourceName(out)) {
            return false;
        }
        if (Peek('I')) {
            // Must happen before the arguments are read, since they may refer back to the bare
            // template name and their own entries come after it.
            subs_.push_back(out);
            return TemplateArgs(out);
        }
        return true;
    }

    bool TemplateArgs(std::string& out) {
        if (!Eat('I')) {
            return false;
        }
        out += '<';
        // Nested lists and names consume their own closing E, so the E seen here ends this list.
        // Running out of text before it is a failure.
        for (bool first = true; !Eat('E'); first = false) {
            if (pos_ >= s_.size()) {
                return false;
            }
            if (!first) {
                out += ", ";
            }
            if (Eat('L')) {
                // A number: its type, then the digits (n for minus).
                if (pos_ >= s_.size() || Builtin(s_[pos_]) == nullptr) {
                    return false;
                }
                const char type = s_[pos_++];
                std::string digits;
                if (Eat('n')) {
                    digits += '-';
                }
                while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
                    digits += s_[pos_++];
                }
                if (!Eat('E')) {
                    return false;
                }
                out += Literal(type, digits);
            } else if (!Type(out)) {
                return false;
            }
        }
        out += '>';
        return true;
    }

    // N [K] prefix... E, each step a name, a substitution or template arguments.
    bool Nested(std::string& out) {
        Eat('K');
        std::string name;
        bool any = false;
        while (!Eat('E')) {
            if (pos_ >= s_.size()) {
                return false;
            }
            if (Peek('I')) {
                if (!any || !TemplateArgs(name)) {
                    return false;
                }
            } else if (Eat("St")) {
                // "St" takes no entry in the table, hence the continue past the push below.
                name += "std";
                any = true;
                continue;
            } else if (Peek('S')) {
                // A substitution is already a candidate: not added again.
                if (any || !Substitution(name)) {
                    return false;
                }
                any = true;
                continue;
            } else {
                if (any) {
                    name += "::";
                }
                if (!SourceName(name)) {
                    return false;
                }
            }
            any = true;
            // The complete name is left out here because Type stores it once Nested returns. In
            // "N6engine3RefINS_5TimerEEE" the entries are engine, engine::Ref, engine::Timer and
            // last the whole engine::Ref<engine::Timer>. The S_ inside the arguments finds entry
            // 0, engine.
            if (!Peek('E')) {
                subs_.push_back(name);
            }
        }
        out += name;
        return any;
    }

    bool Type(std::string& out) {
        if (pos_ >= s_.size()) {
            return false;
        }
        const char c = s_[pos_];
        // Builtins are a single letter and never enter the table, so this returns before the push
        // at the end.
        if (const char* builtin = Builtin(c)) {
            ++pos_;
            out += builtin;
            return true;
        }
        std::string t;
        if (c == 'P' || c == 'R' || c == 'O' || c == 'K') {
            ++pos_;
            if (!Type(t)) {
                return false;
            }
            // The inner type is read and stored first, then the qualifier goes after it. "PKc"
            // stores "char const" and then "char const*".
            t = c == 'K' ? t + " const" : t + (c == 'P' ? "*" : c == 'R' ? "&" : "&&");
        } else if (c == 'N') {
            ++pos_;
            if (!Nested(t)) {
                return false;
            }
        } else if (c == 'S' && s_.substr(pos_, 2) == "St") {
            pos_ += 2;
            t = "std::";
            if (!NameWithArgs(t)) {
                return false;
            }
        } else if (c == 'S') {
            if (!Substitution(t)) {
                return false;
            }
            // A substitution is already a candidate; with arguments it makes a new one.
            if (!Peek('I')) {
                out += t;
                return true;
            }
            if (!TemplateArgs(t)) {
                return false;
            }
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            if (!NameWithArgs(t)) {
                return false;
            }
        } else {
            return false;
        }
        // Stored only after its parts, which the recursion has already added, as the ABI numbers
        // them from the inside out.
        subs_.push_back(t);
        out += t;
        return true;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    std::vector<std::string> subs_;
};

}  // namespace

std::string QualifiedTypeName(const std::type_info& type) {
    std::string name;
    const char* raw = type.name();
    // Some ABIs mark types local to a file with a leading '*'.
    if (raw[0] == '*') {
        ++raw;
    }
    // A refused read may leave text in name, so the fallback returns raw and ignores it.
    if (TypeReader(raw).Read(name)) {
        return name;
    }
    return raw;
}

// The cuts must come in this order because arguments can contain "::" too.
// "engine::Ref<engine::Timer>" becomes "engine::Ref" and then "Ref"; cutting at the last "::"
// first would leave "Timer>".
std::string TypeName(const std::type_info& type) {
    std::string name = QualifiedTypeName(type);
    // Drop template arguments, then namespaces.
    if (auto angle = name.find('<'); angle != std::string::npos) {
        name.erase(angle);
    }
    if (auto colon = name.rfind("::"); colon != std::string::npos) {
        name.erase(0, colon + 2);
    }
    return name;
}

}  // namespace engine
