// The way through a maze as the screen lays it out, for the tests that play it: the centres of the
// grid's cells (8 columns by 6 rows, in world coordinates for a side margin) and a breadth-first
// search from the character's cell to the cow's between the bales.
#pragma once

#include <cmath>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "games/maze/scene_game_labirin.h"

namespace maze_support {

inline engine::Vec2 cellCentre(float margin, int column, int row) {
    return {margin + 180 + 95.0f * column, 623 - 97.0f * row + SceneGameLabirin::kLayoutRise};
}

inline std::pair<int, int> cellOf(float margin, engine::Vec2 p) {
    return {int(std::lround((p.x - margin - 180) / 95)),
            int(std::lround((623 + SceneGameLabirin::kLayoutRise - p.y) / 97))};
}

inline bool hitsWall(const SceneGameLabirin& maze, engine::Vec2 p) {
    for (int tag = 0; tag < maze.wallCount(); ++tag)
        if (engine::Node* wall = maze.childByTag(tag); wall && wall->boundingBox().contains(p)) return true;
    return false;
}

inline bool segmentIsFree(const SceneGameLabirin& maze, engine::Vec2 a, engine::Vec2 b) {
    const int n = int(a.distance(b));
    for (int i = 0; i <= n; ++i)
        if (hitsWall(maze, a + (b - a) * (float(i) / float(n)))) return false;
    return true;
}

// The cell centres from the character's cell to the cow's, each step free of bales; empty when there
// is no way.
inline std::vector<engine::Vec2> solve(const SceneGameLabirin& maze, float margin) {
    using Cell = std::pair<int, int>;
    const Cell from = cellOf(margin, maze.character()->position()), to = cellOf(margin, maze.cow()->position());
    std::map<Cell, Cell> cameFrom{{from, from}};
    std::deque<Cell> open{from};
    while (!open.empty()) {
        const Cell cell = open.front();
        open.pop_front();
        if (cell == to) break;
        const Cell next[] = {{cell.first + 1, cell.second},
                             {cell.first - 1, cell.second},
                             {cell.first, cell.second + 1},
                             {cell.first, cell.second - 1}};
        for (Cell n : next) {
            if (n.first < 0 || n.first > 7 || n.second < 0 || n.second > 5 || cameFrom.count(n)) continue;
            if (!segmentIsFree(maze, cellCentre(margin, cell.first, cell.second),
                               cellCentre(margin, n.first, n.second)))
                continue;
            cameFrom[n] = cell;
            open.push_back(n);
        }
    }
    std::vector<engine::Vec2> path;
    if (!cameFrom.count(to)) return path;
    for (Cell c = to; c != from; c = cameFrom[c]) path.insert(path.begin(), cellCentre(margin, c.first, c.second));
    path.insert(path.begin(), cellCentre(margin, from.first, from.second));
    return path;
}

}  // namespace maze_support
