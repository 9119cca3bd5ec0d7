#pragma once
// A resource folder of its own holding the shipped tables, changed as a test
// needs (the templates are built in code; only the tables come from disk).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

class TablesFolder {
public:
    TablesFolder() {
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("pullrun-tables-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(dir_ / "Data");
        Write([](nlohmann::json&) {});
    }
    ~TablesFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TablesFolder(const TablesFolder&) = delete;
    TablesFolder& operator=(const TablesFolder&) = delete;

    static nlohmann::json Shipped() {
        std::ifstream in(std::filesystem::path(PULLRUN_RESOURCES_DIR) / "Data" / "GameData.json");
        return nlohmann::json::parse(in);
    }
    // The shipped tables with `change` made to them.
    void Write(const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json tables = Shipped();
        change(tables);
        WriteText(tables.dump(1));
    }
    void WriteText(const std::string& text) {
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << text;
    }

    std::string path() const { return dir_.string(); }
    std::filesystem::path file() const { return dir_ / "Data" / "GameData.json"; }

private:
    std::filesystem::path dir_;
};
