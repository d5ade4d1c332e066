#pragma once
// Water layers on the null device at 1600 x 1200: a document of one slide with the layer, read
// back and prepared as the slide show prepares it, and the vertices of its buffers.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/layers/water/water_scene.h"
#include "render/mesh.h"
#include "support/null_device_test.h"

namespace water_test {

class WaterLayerTest : public test_support::NullDeviceTest<1600, 1200> {
protected:
    // The layer as read from a document showing `picture` through `layer`; created, fitted to the
    // back buffer, stretched and reset as the player does.
    template <class Layer>
    Layer& Load(std::shared_ptr<Layer> layer, const Picture& picture, std::vector<GuidFile> guidFiles = {}) {
        LoadDocument(LayerSceneBytes(std::move(layer), picture, std::move(guidFiles)));
        Slide& slide = *document_.slideShow->slides.front();
        slide.Prepare(context_);
        slide.layer->SetStretch(context_, true);
        slide.Activate(context_);
        auto* read = dynamic_cast<Layer*>(slide.layer.get());
        EXPECT_NE(read, nullptr);
        return *read;
    }

    void UpdateAt(PictureLayer& layer, float time) {
        context_.time = time;
        layer.Update(context_);
    }
};

// What a mesh's vertex buffer holds.
template <class V>
std::vector<V> BufferVertices(const SimpleMesh<V>& mesh) {
    std::vector<V> vertices(mesh.vertexCount);
    if (!mesh.vertexBuffer) return {};
    const auto bytes = mesh.vertexBuffer->Lock(0, 0);
    if (bytes.size() < vertices.size() * sizeof(V)) return {};
    std::memcpy(vertices.data(), bytes.data(), vertices.size() * sizeof(V));
    mesh.vertexBuffer->Unlock();
    return vertices;
}

// A smooth picture: red grows to the right, green downwards.
inline Picture GradientPicture(std::uint32_t width, std::uint32_t height) {
    return MakePicture(width, height, [&](std::uint32_t x, std::uint32_t y) {
        return (x * 255 / width) << 16 | (y * 255 / height) << 8 | 0x40;
    });
}

}  // namespace water_test
