// The plain vertex-normal smoothing: for every vertex, scan every triangle. The reference that the
// linear adjacency build of MeshGeometry is checked and measured against.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "headers/3deng_dx8/3dgeom.h"

struct QuadraticResult {
    std::vector<std::vector<std::uint32_t>> lists;
    std::vector<Vector3> normals;
};

// Face normals first, then per vertex i: each triangle j in ascending order that names i (once,
// however often it names it) is listed and its normal added.
inline QuadraticResult QuadraticNormals(const std::vector<Vertex>& vertices, std::vector<Triangle>& triangles) {
    for (Triangle& t : triangles) {
        const Vector3& pa = vertices[t.a].position;
        t.normal = Vector3::Cross(vertices[t.b].position - pa, vertices[t.c].position - pa);
    }
    QuadraticResult result;
    result.lists.resize(vertices.size());
    result.normals.resize(vertices.size());
    for (std::uint32_t i = 0; i < vertices.size(); ++i) {
        Vector3 sum;
        for (std::uint32_t j = 0; j < triangles.size(); ++j) {
            const Triangle& t = triangles[j];
            if (t.a == i || t.b == i || t.c == i) {
                result.lists[i].push_back(j);
                sum = sum + t.normal;
            }
        }
        if (result.lists[i].empty()) continue;
        const float inv = 1.0f / std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
        result.normals[i] = sum * inv;
    }
    return result;
}
