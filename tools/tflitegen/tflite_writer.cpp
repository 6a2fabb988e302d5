#include "tools/tflitegen/tflite_writer.h"

#include <flatbuffers/flatbuffers.h>

#include <algorithm>
#include <array>

namespace tflitegen {
namespace {

// Field slots of the tables used (slot = 4 + 2 * field number).
constexpr flatbuffers::voffset_t Slot(int field) {
    return static_cast<flatbuffers::voffset_t>(4 + 2 * field);
}

constexpr std::int32_t kFullyConnected = 9;         // BuiltinOperator
constexpr std::uint8_t kFullyConnectedOptions = 8;  // BuiltinOptions
constexpr std::uint32_t kSchemaVersion = 3;
constexpr std::int32_t kConv2D = 3;         // BuiltinOperator
constexpr std::uint8_t kConv2DOptions = 1;  // BuiltinOptions

flatbuffers::Offset<void> Buffer(flatbuffers::FlatBufferBuilder& b, const std::vector<float>* data) {
    flatbuffers::Offset<flatbuffers::Vector<std::uint8_t>> bytes;
    if (data != nullptr) {
        b.ForceVectorAlignment(data->size() * sizeof(float), 1, 16);
        bytes =
            b.CreateVector(reinterpret_cast<const std::uint8_t*>(data->data()), data->size() * sizeof(float));
    }
    const auto start = b.StartTable();
    if (data != nullptr) b.AddOffset(Slot(0), bytes);
    return flatbuffers::Offset<void>(b.EndTable(start));
}

flatbuffers::Offset<void> Tensor(flatbuffers::FlatBufferBuilder& b, const std::vector<std::int32_t>& shape,
                                 std::uint32_t buffer, const char* name, std::int8_t type) {
    const auto shapeOffset = b.CreateVector(shape);
    const auto nameOffset = b.CreateString(name);
    const auto start = b.StartTable();
    b.AddOffset(Slot(0), shapeOffset);
    b.AddElement<std::int8_t>(Slot(1), type, -1);  // written even when it is the default
    b.AddElement<std::uint32_t>(Slot(2), buffer, 0xFFFFFFFFu);
    b.AddOffset(Slot(3), nameOffset);
    return flatbuffers::Offset<void>(b.EndTable(start));
}

// One subgraph "main" reading tensor 0 and giving tensor `output`, then the
// model table around it; returns the finished file.
std::vector<std::uint8_t> FinishModel(flatbuffers::FlatBufferBuilder& b,
                                      const std::vector<flatbuffers::Offset<void>>& tensors,
                                      const std::vector<flatbuffers::Offset<void>>& operators,
                                      const std::vector<flatbuffers::Offset<void>>& codes,
                                      const std::vector<flatbuffers::Offset<void>>& buffers,
                                      std::int32_t output, const std::string& text) {
    flatbuffers::Offset<void> subgraph;
    {
        const auto tensorVector = b.CreateVector(tensors);
        const auto inputs = b.CreateVector(std::vector<std::int32_t>{0});
        const auto outputs = b.CreateVector(std::vector<std::int32_t>{output});
        const auto operatorVector = b.CreateVector(operators);
        const auto name = b.CreateString("main");
        const auto start = b.StartTable();
        b.AddOffset(Slot(0), tensorVector);
        b.AddOffset(Slot(1), inputs);
        b.AddOffset(Slot(2), outputs);
        b.AddOffset(Slot(3), operatorVector);
        b.AddOffset(Slot(4), name);
        subgraph = flatbuffers::Offset<void>(b.EndTable(start));
    }
    const auto codeVector = b.CreateVector(codes);
    const auto subgraphs = b.CreateVector(std::vector<flatbuffers::Offset<void>>{subgraph});
    const auto description = b.CreateString(text);
    const auto bufferVector = b.CreateVector(buffers);
    const auto start = b.StartTable();
    b.AddElement<std::uint32_t>(Slot(0), kSchemaVersion, 0);
    b.AddOffset(Slot(1), codeVector);
    b.AddOffset(Slot(2), subgraphs);
    b.AddOffset(Slot(3), description);
    b.AddOffset(Slot(4), bufferVector);
    const flatbuffers::Offset<void> model(b.EndTable(start));
    b.Finish(model, "TFL3");
    return std::vector<std::uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

}  // namespace

std::vector<std::uint8_t> Write(const FullyConnected& layer) {
    flatbuffers::FlatBufferBuilder b(4096 + layer.weights.size() * sizeof(float));

    // Buffer 0 is the empty buffer of tensors without constant data.
    const std::vector<flatbuffers::Offset<void>> buffers = {Buffer(b, nullptr), Buffer(b, &layer.weights),
                                                            Buffer(b, &layer.bias)};
    const std::vector<flatbuffers::Offset<void>> tensors = {
        Tensor(b, {layer.rows, layer.inputs}, 0, "input", layer.tensorType),
        Tensor(b, {layer.outputs, layer.inputs}, 1, "weights", layer.tensorType),
        Tensor(b, {layer.outputs}, 2, "bias", layer.tensorType),
        Tensor(b, {layer.rows, layer.outputs}, 0, "output", layer.tensorType),
    };

    // Readers of the older schema take the byte field 0, newer ones the 32-bit
    // field 3: both are written, and explicitly.
    std::vector<flatbuffers::Offset<void>> codes;
    {
        const auto start = b.StartTable();
        b.AddElement<std::int32_t>(Slot(3), kFullyConnected, -1);
        b.AddElement<std::int32_t>(Slot(2), 1, -1);
        b.AddElement<std::int8_t>(Slot(0), static_cast<std::int8_t>(kFullyConnected), -1);
        codes.push_back(flatbuffers::Offset<void>(b.EndTable(start)));
    }

    flatbuffers::Offset<void> options;
    {
        const auto start = b.StartTable();
        b.AddElement<std::int8_t>(Slot(0), 0, -1);  // no fused activation
        options = flatbuffers::Offset<void>(b.EndTable(start));
    }
    std::vector<flatbuffers::Offset<void>> operators;
    {
        const auto inputs = b.CreateVector(std::vector<std::int32_t>{0, 1, 2});
        const auto outputs = b.CreateVector(std::vector<std::int32_t>{3});
        const auto start = b.StartTable();
        b.AddElement<std::uint32_t>(Slot(0), 0, 0xFFFFFFFFu);
        b.AddOffset(Slot(1), inputs);
        b.AddOffset(Slot(2), outputs);
        b.AddElement<std::uint8_t>(Slot(3), kFullyConnectedOptions, 0);
        b.AddOffset(Slot(4), options);
        operators.push_back(flatbuffers::Offset<void>(b.EndTable(start)));
    }

    return FinishModel(b, tensors, operators, codes, buffers, 3, layer.description);
}

std::vector<std::uint8_t> Write(const ConvolutionChain& chain) {
    size_t weights = 0;
    for (const Convolution& c : chain.layers) weights += c.weights.size() + c.bias.size();
    flatbuffers::FlatBufferBuilder b(4096 + weights * sizeof(float));

    std::vector<flatbuffers::Offset<void>> buffers = {Buffer(b, nullptr)};
    std::vector<flatbuffers::Offset<void>> tensors;
    const int first = chain.layers.empty() ? 0 : chain.layers.front().inputs;
    tensors.push_back(Tensor(b, {1, chain.rows, 1, first}, 0, "input", 0));
    std::vector<std::array<std::int32_t, 3>> operands;  // input, filter, bias; output follows
    for (size_t k = 0; k < chain.layers.size(); ++k) {
        const Convolution& c = chain.layers[k];
        const auto weightBuffer = static_cast<std::uint32_t>(buffers.size());
        buffers.push_back(Buffer(b, &c.weights));
        buffers.push_back(Buffer(b, &c.bias));
        const std::string n = std::to_string(k);
        const auto in = static_cast<std::int32_t>(tensors.size() - 1);
        tensors.push_back(
            Tensor(b, {c.outputs, c.height, 1, c.inputs}, weightBuffer, ("filter" + n).c_str(), 0));
        tensors.push_back(Tensor(b, {c.outputs}, weightBuffer + 1, ("bias" + n).c_str(), 0));
        const bool last = k + 1 == chain.layers.size();
        tensors.push_back(
            Tensor(b, {1, chain.rows, 1, c.outputs}, 0, last ? "output" : ("hidden" + n).c_str(), 0));
        operands.push_back({in, in + 1, in + 2});
    }

    std::vector<flatbuffers::Offset<void>> codes;
    {
        const auto start = b.StartTable();
        b.AddElement<std::int32_t>(Slot(3), kConv2D, -1);
        b.AddElement<std::int32_t>(Slot(2), 1, -1);
        b.AddElement<std::int8_t>(Slot(0), static_cast<std::int8_t>(kConv2D), -1);
        codes.push_back(flatbuffers::Offset<void>(b.EndTable(start)));
    }
    std::vector<flatbuffers::Offset<void>> operators;
    for (size_t k = 0; k < chain.layers.size(); ++k) {
        flatbuffers::Offset<void> options;
        {
            const auto start = b.StartTable();
            b.AddElement<std::int8_t>(Slot(0), 0, -1);  // SAME
            b.AddElement<std::int32_t>(Slot(1), 1, -1);
            b.AddElement<std::int32_t>(Slot(2), 1, -1);
            b.AddElement<std::int8_t>(Slot(3), chain.layers[k].relu ? 1 : 0, -1);
            b.AddElement<std::int32_t>(Slot(4), 1, -1);
            b.AddElement<std::int32_t>(Slot(5), 1, -1);
            options = flatbuffers::Offset<void>(b.EndTable(start));
        }
        const auto& o = operands[k];
        const auto inputs = b.CreateVector(std::vector<std::int32_t>{o[0], o[1], o[2]});
        const auto outputs = b.CreateVector(std::vector<std::int32_t>{o[2] + 1});
        const auto start = b.StartTable();
        b.AddElement<std::uint32_t>(Slot(0), 0, 0xFFFFFFFFu);
        b.AddOffset(Slot(1), inputs);
        b.AddOffset(Slot(2), outputs);
        b.AddElement<std::uint8_t>(Slot(3), kConv2DOptions, 0);
        b.AddOffset(Slot(4), options);
        operators.push_back(flatbuffers::Offset<void>(b.EndTable(start)));
    }

    return FinishModel(b, tensors, operators, codes, buffers, static_cast<std::int32_t>(tensors.size() - 1),
                       chain.description);
}

void Evaluate(const ConvolutionChain& chain, const float* input, float* output) {
    std::vector<float> in(input,
                          input + static_cast<size_t>(chain.rows) *
                                      static_cast<size_t>(chain.layers.empty() ? 0 : chain.layers[0].inputs));
    for (const Convolution& c : chain.layers) {
        std::vector<float> out(static_cast<size_t>(chain.rows) * static_cast<size_t>(c.outputs));
        const int half = (c.height - 1) / 2;
        for (int r = 0; r < chain.rows; ++r) {
            for (int o = 0; o < c.outputs; ++o) {
                double sum = c.bias[static_cast<size_t>(o)];
                for (int t = 0; t < c.height; ++t) {
                    const int row = r + t - half;
                    if (row < 0 || row >= chain.rows) continue;
                    for (int i = 0; i < c.inputs; ++i) {
                        sum +=
                            static_cast<double>(in[static_cast<size_t>(row) * static_cast<size_t>(c.inputs) +
                                                   static_cast<size_t>(i)]) *
                            c.weights[(static_cast<size_t>(o) * static_cast<size_t>(c.height) +
                                       static_cast<size_t>(t)) *
                                          static_cast<size_t>(c.inputs) +
                                      static_cast<size_t>(i)];
                    }
                }
                if (c.relu && sum < 0) sum = 0;
                out[static_cast<size_t>(r) * static_cast<size_t>(c.outputs) + static_cast<size_t>(o)] =
                    static_cast<float>(sum);
            }
        }
        in = std::move(out);
    }
    std::copy(in.begin(), in.end(), output);
}

void Evaluate(const FullyConnected& layer, const float* input, float* output) {
    for (int r = 0; r < layer.rows; ++r) {
        const float* in = input + static_cast<size_t>(r) * static_cast<size_t>(layer.inputs);
        for (int o = 0; o < layer.outputs; ++o) {
            const float* w =
                layer.weights.data() + static_cast<size_t>(o) * static_cast<size_t>(layer.inputs);
            double sum = layer.bias[static_cast<size_t>(o)];
            for (int i = 0; i < layer.inputs; ++i) sum += static_cast<double>(in[i]) * w[i];
            output[static_cast<size_t>(r) * static_cast<size_t>(layer.outputs) + static_cast<size_t>(o)] =
                static_cast<float>(sum);
        }
    }
}

}  // namespace tflitegen
