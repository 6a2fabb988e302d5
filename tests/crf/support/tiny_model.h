#pragma once

// Writes small text models by hand for tests: features are given with their
// weight blocks, ids are handed out in the order given.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "crf/model.h"
#include "tools/crfgen/model_writer.h"

namespace crftest {

struct TinyFeature {
  std::string key;
  std::vector<double> weights;  // Y for U keys, Y*Y (previous-major) for B keys
};

struct TinyModel {
  std::size_t xsize = 1;
  std::vector<std::string> labels;
  std::vector<std::string> templates;
  std::vector<TinyFeature> features;

  std::string text() const {
    std::string out = "version: 100\ncost-factor: 1\n";
    std::size_t maxid = 0;
    for (const TinyFeature& f : features) maxid += f.weights.size();
    out += "maxid: " + std::to_string(maxid) + "\n";
    out += "xsize: " + std::to_string(xsize) + "\n\n";
    for (const std::string& l : labels) out += l + "\n";
    out += "\n";
    for (const std::string& t : templates) out += t + "\n";
    out += "\n";
    std::vector<std::pair<std::string, std::size_t>> dict;
    std::size_t id = 0;
    for (const TinyFeature& f : features) {
      dict.emplace_back(f.key, id);
      id += f.weights.size();
    }
    std::sort(dict.begin(), dict.end());
    for (const auto& [key, fid] : dict) out += std::to_string(fid) + " " + key + "\n";
    out += "\n";
    for (const TinyFeature& f : features) {
      for (double w : f.weights) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.16f\n", w);
        out += buf;
      }
    }
    return out;
  }

  std::string binary() const { return crfgen::binary_model_from_text(text()); }

  std::unique_ptr<crf::Model> load(double cost_factor = 1.0) const {
    return crf::Model::from_bytes(binary(), cost_factor);
  }
};

}  // namespace crftest
