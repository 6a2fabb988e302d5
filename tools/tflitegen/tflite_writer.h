#pragma once
// Writes TensorFlow Lite flat buffers of one fully connected layer:
//   input [rows, inputs] -> FULLY_CONNECTED (weights [outputs, inputs],
//   bias [outputs]) -> output [rows, outputs], all 32-bit float;
// or of a chain of convolutions along the rows (CONV_2D, NHWC).
//
//   tflitegen::FullyConnected layer{60, 529, 5};
//   layer.weights[o * 529 + i] = ...;
//   const std::vector<std::uint8_t> bytes = tflitegen::Write(layer);
#include <cstdint>
#include <string>
#include <vector>

namespace tflitegen {

struct FullyConnected {
    FullyConnected(int rows, int inputs, int outputs)
        : rows(rows),
          inputs(inputs),
          outputs(outputs),
          weights(static_cast<size_t>(inputs) * static_cast<size_t>(outputs), 0.0f),
          bias(static_cast<size_t>(outputs), 0.0f) {}
    int rows;
    int inputs;
    int outputs;
    std::vector<float> weights;  // row-major, one row of `inputs` weights per output
    std::vector<float> bias;
    std::string description = "sorvel fully connected layer";
    // TensorType of every tensor: 0 float32 (the only one Evaluate knows);
    // others make models that readers must refuse.
    std::int8_t tensorType = 0;
};

std::vector<std::uint8_t> Write(const FullyConnected& layer);

// The layer on the CPU in plain C++: output[r][o] = bias[o] + sum_i in[r][i] * w[o][i].
void Evaluate(const FullyConnected& layer, const float* input, float* output);

// One CONV_2D over a [1, rows, 1, inputs] float tensor: a kernel of `height`
// rows (odd; SAME padding keeps the row count, so row r sees rows
// r - (height - 1) / 2 .. r + (height - 1) / 2), stride 1, optional ReLU.
struct Convolution {
    Convolution(int inputs, int outputs, int height)
        : inputs(inputs),
          outputs(outputs),
          height(height),
          weights(static_cast<size_t>(inputs) * static_cast<size_t>(outputs) * static_cast<size_t>(height),
                  0.0f),
          bias(static_cast<size_t>(outputs), 0.0f) {}
    float& Weight(int output, int tap, int input) {
        return weights[(static_cast<size_t>(output) * static_cast<size_t>(height) +
                        static_cast<size_t>(tap)) *
                           static_cast<size_t>(inputs) +
                       static_cast<size_t>(input)];
    }
    int inputs;
    int outputs;
    int height;
    std::vector<float> weights;  // [outputs][height][inputs]
    std::vector<float> bias;
    bool relu = false;
};

// Convolutions one after the other: input [1, rows, 1, first inputs],
// output [1, rows, 1, last outputs].
struct ConvolutionChain {
    int rows = 0;
    std::vector<Convolution> layers;
    std::string description = "sorvel convolution chain";
};

std::vector<std::uint8_t> Write(const ConvolutionChain& chain);
void Evaluate(const ConvolutionChain& chain, const float* input, float* output);

}  // namespace tflitegen
