// The model file the converter writes beside the voice and the acoustic
// plug-in reads: decision trees over the voice's question answers and the
// PDFs and windows of each stream. Header only and free of engine types, so
// the plug-in builds from it alone.
//
// Little-endian throughout:
//   "SVHTSMD1"
//   u32 states, u32 questions (the phoneme questions of the network row),
//   i32 GV-off question (-1: none), f32 frequency warping (alpha)
//   four models in kModel order, each:
//     u32 dimensions, u32 windows, u32 msd (0/1), u32 PDF count,
//     f32 PDFs (count * FloatsPerPdf): means [windows * dimensions],
//         variances [windows * dimensions], then the voiced weight (msd)
//     u32 tree count, each: u32 state, u32 first PDF, u32 node count,
//         node count 0: i32 leaf; else per node u32 question, i32 no, i32 yes
//         (a child >= 0 is a leaf, a PDF of the tree; a child < 0 is node -child)
//     u32 window count, each: i32 left, u32 length, f32 coefficients
//
// The network rows the plug-in sees:
//   FFNN in   [state question | phoneme questions | GV-off question]
//   FFNN out  [1, MCP PDF, LF0 PDF, MCP GV PDF, LF0 GV PDF, GV on]
//   CNN1 in   the FFNN row of the frame; zero rows are padding
//   CNN1 out  [log F0, voiced weight, C0]
//   CNN2 in   [CNN1 out | CNN1 in]
//   CNN2 out  [C1 .. C(order), 22 band values]
#pragma once

#include <cstdint>

namespace htsvoice {

inline constexpr char kModelMagic[8] = {'S', 'V', 'H', 'T', 'S', 'M', 'D', '1'};
inline constexpr char kModelFileName[] = "hts_model.bin";
inline constexpr char kLibraryName[] = "hts_acoustic.so";

enum Model : int { kMcp = 0, kLf0 = 1, kGvMcp = 2, kGvLf0 = 3, kModelCount = 4 };

inline constexpr int kFfnnOut = 6;
inline constexpr int kCnn1Out = 3;
inline constexpr int kBands = 22;
inline constexpr int kFfnnSegment = 64;
inline constexpr int kCnnSegment = 1000;  // 5 s at 5 ms frames, about the length of the voice's training sentences

inline constexpr std::uint64_t FloatsPerPdf(std::uint32_t dimensions, std::uint32_t windows, bool msd) {
    return std::uint64_t{dimensions} * windows * 2 + (msd ? 1 : 0);
}

}  // namespace htsvoice
