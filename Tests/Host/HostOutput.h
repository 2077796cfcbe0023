#pragma once
// What jxhost prints, read back: the widgets of --list-widgets and lines by their start.

#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool shown = false;
};

// The "widget NAME x y w h shown|hidden" lines; the first of a name wins.
inline std::map<std::string, Box> Widgets(const std::string& out) {
    std::map<std::string, Box> boxes;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string word, name, state;
        Box b;
        if (in >> word >> name >> b.x >> b.y >> b.w >> b.h >> state && word == "widget" &&
            !boxes.contains(name)) {
            b.shown = state == "shown";
            boxes[name] = b;
        }
    }
    return boxes;
}

// The lines of the output that begin with `prefix`, in order.
inline std::vector<std::string> Lines(const std::string& out, std::string_view prefix) {
    std::vector<std::string> found;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
        if (line.starts_with(prefix))
            found.push_back(line);
    return found;
}
