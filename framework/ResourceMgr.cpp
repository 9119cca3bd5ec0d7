/*
 * Holds the pack switch and lower-cases pack names, changing only the letters A to Z.
 */
#include "framework/ResourceMgr.h"

bool ResourceMgr::LoadByPak = false;

std::string ResourceMgr::PakNameOf(const std::string& folder) {
    std::string name = folder;
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}
