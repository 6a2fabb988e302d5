// Turns a text file of user words (one "pos;written;cost;reading;accent:
// connection" line each) into a user word dictionary package directory:
// "<outdir>/uwdic/FORMAT" and the set "<outdir>/uwdic/smecab/<name>".
#pragma once

#include <string>
#include <vector>

#include "nlp/api/nlp.h"
#include "src/frontend/smecab/smecab_dic_builder.h"

namespace FE_SMecab {

class UserDicConverter {
public:
    UserDicConverter(std::string outdir, std::string outname)
        : outdir_(std::move(outdir)), outname_(std::move(outname)) {}

    bool PrepareOutput();
    bool ReadTextFile(const char* path, nlp::Udic_FmtErr_Buff* errors);
    bool ConvertLines(const std::vector<std::string>& lines, nlp::Udic_FmtErr_Buff* errors);
    bool ParseLine(const std::string& line);
    static std::string LookupPosId(const std::string& pos);

    const std::string& outdir() const noexcept { return outdir_; }

private:
    std::string outdir_;
    std::string outname_;
    SMecabDicBuilder builder_;
    std::string comment_;
    std::string source_;  // the text file, for the messages
    std::string reason_;  // why ParseLine refused a line, when it says
};

// The whole conversion: 0 when the set was written, -1 otherwise.
int ConvertTextUserWordDicToBin(const char* outdir, const char* textfile, const char* outname,
                                nlp::Udic_FmtErr_Buff* errors);

}  // namespace FE_SMecab
