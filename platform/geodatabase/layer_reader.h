#pragma once
// What a table asks of the stream reading its layer. The table reaches its
// reader only through this, so that it stands below the streams built on it.

namespace gdb {

class LayerReader {
public:
    // Another user takes the layer: the reader collects the ids still to
    // come and goes on from them.
    virtual void detach() = 0;

protected:
    LayerReader() = default;
    ~LayerReader() = default;
    LayerReader(const LayerReader&) = default;
    LayerReader& operator=(const LayerReader&) = default;
};

}  // namespace gdb
