#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Only web pages are opened: an http or https address with a host, no user name
// part, and no spaces or control characters anywhere.
bool IsOpenableUrl(std::string_view url);

// Opens web pages (privacy policy, terms) in the player's browser.
class Browser {
public:
    virtual ~Browser() = default;
    // Refuses, with an error in the log, anything IsOpenableUrl does not accept.
    bool OpenUrl(std::string_view url);

protected:
    // Gets only addresses that passed the check.
    virtual bool Launch(const std::string& url) = 0;
};

// Natively: hands the address to xdg-open as a plain argument, without a shell,
// and does not wait for it.
class SystemBrowser : public Browser {
public:
    SystemBrowser() = default;
    ~SystemBrowser() override;
    SystemBrowser(const SystemBrowser&) = delete;
    SystemBrowser& operator=(const SystemBrowser&) = delete;

protected:
    bool Launch(const std::string& url) override;

private:
    // Collects launchers that have finished, without blocking.
    void Reap();
    std::vector<int> children_;
};

// Records the addresses it was asked to open; answers with `result`.
class FakeBrowser : public Browser {
public:
    const std::vector<std::string>& opened() const { return opened_; }
    bool result = true;

protected:
    bool Launch(const std::string& url) override {
        opened_.push_back(url);
        return result;
    }

private:
    std::vector<std::string> opened_;
};

}  // namespace engine
