// Output files that appear whole or not at all. Each file is written under a
// temporary name in its target's folder, flushed and closed, and renamed
// over the target only on Commit, once every file of the set is complete.
// A failure, or a set destroyed before Commit, removes the temporaries and
// leaves every target as it was. Reasons name the path and the system's
// cause ("cannot write out/sys.dic: No space left on device").
//
//   sorvel::file::StagedFiles out;
//   if (!out.Stage("out/a.bin", a) || !out.Stage("out/b.bin", b) || !out.Commit())
//       report(out.error());
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sorvel::file {

// Where the bytes of one temporary go. The default one is the file itself;
// tests put in one that fails part-way.
class FileSink {
public:
    virtual ~FileSink() = default;
    // False with `reason` set; the sink is then abandoned.
    virtual bool Write(const void* data, std::size_t size, std::string& reason) = 0;
    // Flushes and closes; false with `reason` set when the bytes did not all
    // reach the file.
    virtual bool Close(std::string& reason) = 0;
};

// Opens the sink of a new temporary `path` (which must not exist yet); null
// with `reason` set when it cannot be created.
using SinkFactory = std::function<std::unique_ptr<FileSink>(const std::string& path, std::string& reason)>;

// Tests only: every temporary of this process opens through `factory` until
// it is set back to an empty one. Not for concurrent use with writers.
void SetSinkFactoryForTesting(SinkFactory factory);

// The default sink: the file at `path`, created exclusively.
std::unique_ptr<FileSink> OpenFileSink(const std::string& path, std::string& reason);

// One file being written. Bytes go to the temporary as they come.
class StagedFile {
public:
    explicit StagedFile(std::string target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // The first call creates the temporary. False (and error()) once any
    // step failed; later calls then do nothing.
    bool Write(const void* data, std::size_t size);
    // Flushes and closes the temporary (creating an empty one when nothing
    // was written); the file is then complete but not yet in place.
    bool Finish();
    // Finish, then rename over the target.
    bool Commit();
    // Removes the temporary; the target stays as it was.
    void Abandon();

    const std::string& target() const { return target_; }
    const std::string& error() const { return error_; }
    bool failed() const { return !error_.empty(); }

private:
    friend class StagedFiles;
    bool Open();
    bool Fail(std::string why);
    bool Rename();

    std::string target_;
    std::string temporary_;
    std::unique_ptr<FileSink> sink_;
    std::string error_;
    bool finished_ = false;
    bool committed_ = false;
};

// The files of one build, committed together.
class StagedFiles {
public:
    StagedFiles() = default;
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Writes `bytes` as the whole of `path`, under its temporary name. A
    // failure (error() then tells it) dooms the set, but later files are
    // still tried, so that each reports its own cause.
    bool Stage(const std::string& path, std::string_view bytes);
    // Renames every staged file into place; false, with every temporary
    // removed, after any failure. The old targets are kept until every
    // rename succeeded and are put back after a failure, so that either all
    // targets are new or all are as they were. A target that is a folder
    // fails the commit.
    bool Commit();
    void Abandon();

    bool empty() const { return files_.empty(); }
    // The latest failure's reason.
    const std::string& error() const { return error_; }

private:
    std::vector<std::unique_ptr<StagedFile>> files_;
    std::string error_;
    bool failed_ = false;
};

// One whole file: staged and committed at once. False with `error` set.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace sorvel::file
