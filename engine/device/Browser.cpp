/*
 * Checks web addresses and hands the accepted ones to the system's opener. OpenUrl is the public
 * way in: it runs IsOpenableUrl first, logs a shortened form of what it refuses, and calls Launch
 * only for the rest. The native Launch starts a child process and remembers its id, and Reap later
 * collects the children that have ended.
 */
#include "engine/device/Browser.h"

#include <cstdio>

#include "engine/Log.h"

#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

extern char** environ;
#endif

namespace engine {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool IsHostChar(unsigned char c) {
    // Letters, digits, '-' and '.', and the bytes of international names.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c >= 0x80;
}

bool IsValidHost(std::string_view host) {
    if (host.empty()) {
        return false;
    }
    // The brackets need at least one character between them, so "[]" is refused.
    if (host.front() == '[') {
        // An IPv6 literal.
        if (host.size() < 3 || host.back() != ']') {
            return false;
        }
        for (const char c : host.substr(1, host.size() - 2)) {
            const auto u = static_cast<unsigned char>(c);
            if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F') ||
                  u == ':' || u == '.')) {
                return false;
            }
        }
        return true;
    }
    for (const char c : host) {
        if (!IsHostChar(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// The address as it may appear in the log: without query or fragment (which may
// carry tokens), control characters escaped, and cut short.
std::string Shown(std::string_view url) {
    // Without a query or fragment the search gives npos, and substr keeps the whole address.
    url = url.substr(0, url.find_first_of("?#"));
    std::string out;
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += c;
        }
        // Tested after each whole character or escape, so an escape is never cut in half; the text
        // can reach 83 characters before the dots.
        if (out.size() >= 80) {
            out += "...";
            break;
        }
    }
    return out;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    constexpr std::size_t kMaxLength = 2048;
    if (url.empty() || url.size() > kMaxLength) {
        return false;
    }
    for (const char c : url) {
        // As a signed char, a byte of 0x80 or more would be negative and fail the test below as if
        // it were a control character.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) {
            return false;
        }
    }
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) {
        rest = url.substr(8);
    } else if (StartsWithNoCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    // The authority ends at the first slash, question mark or hash, so an '@' or ':' later in the
    // path does not count.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) {
        // "https://trusted.example@elsewhere" opens elsewhere.
        return false;
    }
    std::string_view host = authority;
    const std::size_t colon = authority.rfind(':');
    // A ']' after the last colon means the colon is part of an IPv6 literal. "[::1]" has no port,
    // while "[::1]:8080" splits into "[::1]" and "8080".
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        const std::string_view port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5) {
            return false;
        }
        for (const char c : port) {
            if (c < '0' || c > '9') {
                return false;
            }
        }
        host = authority.substr(0, colon);
    }
    return IsValidHost(host);
}

bool Browser::OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        LogError("Browser: refused to open \"" + Shown(url) +
                 "\": only http and https addresses with a host are opened");
        return false;
    }
    return Launch(std::string(url));
}

#ifndef __EMSCRIPTEN__

SystemBrowser::~SystemBrowser() {
    Reap();
}

bool SystemBrowser::Launch(const std::string& url) {
    // Launchers that ended since the last call are collected here, so they do not pile up as
    // zombies.
    Reap();
    // An argument vector, never a shell: the address cannot become a command.
    std::string program = "xdg-open";
    std::string argument = url;
    // posix_spawnp wants writable strings and a null at the end, hence the local copies.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // It returns the error number itself, so strerror gets rc and not errno. Zero means the
    // launcher started, not that a page opened.
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        LogError(std::string("Browser: cannot start xdg-open (") + std::strerror(rc) + ")");
        return false;
    }
    children_.push_back(static_cast<int>(pid));
    return true;
}

void SystemBrowser::Reap() {
    for (std::size_t i = 0; i < children_.size();) {
        int status = 0;
        // Zero means the child still runs. Its own id (just collected) or -1 (nothing to wait for)
        // both take it off the list, and `i` stays put because erase moves the next one into its
        // place.
        if (waitpid(static_cast<pid_t>(children_[i]), &status, WNOHANG) != 0) {
            children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

#else

// The page opens addresses itself; the web entry point installs a browser that can.
SystemBrowser::~SystemBrowser() = default;

bool SystemBrowser::Launch(const std::string&) {
    LogError("Browser: this build has no way to open addresses");
    return false;
}

void SystemBrowser::Reap() {}

#endif

}  // namespace engine
