#include "game/foundation/save/RecordFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace save {
namespace {
namespace fs = std::filesystem;

std::string Errno(std::string_view what) {
    return std::string(what) + ": " + std::strerror(errno);
}

class Fd {
public:
    explicit Fd(int fd) : _fd(fd) {}
    ~Fd() {
        if (_fd >= 0) ::close(_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return _fd; }
    int Release() { return std::exchange(_fd, -1); }

private:
    int _fd;
};

// Hidden, and unique per process and call, so a crashed writer's leftover never clashes.
fs::path TemporaryPath(const fs::path& target) {
    static unsigned counter = 0;
    std::string name(1, '.');
    name += target.filename().string();
    name += '.';
    name += std::to_string(::getpid());
    name += '.';
    name += std::to_string(++counter);
    name += ".tmp";
    return target.parent_path() / name;
}

bool SyncFolder(const fs::path& folder, std::string& error) {
    Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0 || ::fsync(dir.Get()) != 0) {
        error = Errno("cannot sync folder " + folder.string());
        return false;
    }
    return true;
}

bool PrepareFolder(const fs::path& path, std::string& error) {
    const fs::path folder = path.parent_path();
    if (folder.empty()) return true;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create folder " + folder.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Renames the finished temporary file over the target; removes it on failure.
bool Commit(const fs::path& temp, const fs::path& path, std::string& error) {
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = Errno("cannot replace " + path.string());
        ::unlink(temp.c_str());
        return false;
    }
    std::string syncError;
    // The new file is in place; a folder that will not sync only weakens durability.
    SyncFolder(path.parent_path(), syncError);
    return true;
}
}  // namespace

TextResult ReadWholeFile(const fs::path& path, size_t maxBytes) {
    // Non-blocking so that a pipe in place of the file cannot hang the open.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0) return TextResult::Fail(Errno("cannot open"));
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return TextResult::Fail(Errno("cannot inspect"));
    if (S_ISDIR(st.st_mode)) return TextResult::Fail("a folder is in place of the file");
    if (!S_ISREG(st.st_mode)) return TextResult::Fail("not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return TextResult::Fail("the file is larger than " + std::to_string(maxBytes >> 20) +
                                " MiB");
    // One read call normally does it: asked for a byte more than the file's size, getting
    // exactly the size back means the end was reached.
    const auto size = static_cast<size_t>(st.st_size);
    TextResult result;
    result.text.resize(size + 1);
    size_t done = 0;
    for (;;) {
        if (done == result.text.size()) {
            if (done > maxBytes) return TextResult::Fail("the file grew while being read");
            result.text.resize(done + 4096);  // the file may have grown since fstat
        }
        const size_t wanted = result.text.size() - done;
        const ssize_t n = ::read(fd.Get(), result.text.data() + done, wanted);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return TextResult::Fail(Errno("cannot read"));
        if (n == 0) break;
        done += static_cast<size_t>(n);
        if (done == size && static_cast<size_t>(n) < wanted) break;
    }
    result.text.resize(done);
    return result;
}

bool WriteFileAtomic(const fs::path& path, std::string_view bytes, std::string& error) {
    if (!PrepareFolder(path, error)) return false;
    const fs::path temp = TemporaryPath(path);
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.Get() < 0) {
        error = Errno("cannot create " + temp.string());
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = Errno("cannot write " + temp.string());
            ::unlink(temp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The data and the size must be on the disk before the rename can be: fdatasync
    // writes both (the metadata needed to read the file back), and skips only the times,
    // which nothing reads. The rename itself is made durable by the folder sync.
    if (::fdatasync(fd.Get()) != 0 || ::close(fd.Release()) != 0) {
        error = Errno("cannot flush " + temp.string());
        ::unlink(temp.c_str());
        return false;
    }
    return Commit(temp, path, error);
}

bool CopyFileAtomic(const fs::path& from, const fs::path& to, std::string& error) {
    if (!PrepareFolder(to, error)) return false;
    const fs::path temp = TemporaryPath(to);
    std::error_code ec;
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error = "cannot copy " + from.string() + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    // The copy's bytes reach the disk before its name does, as for a written record.
    const Fd copy(::open(temp.c_str(), O_RDONLY | O_CLOEXEC));
    if (copy.Get() < 0 || ::fdatasync(copy.Get()) != 0) {
        error = Errno("cannot flush " + temp.string());
        ::unlink(temp.c_str());
        return false;
    }
    return Commit(temp, to, error);
}

bool IsTemporaryName(std::string_view name) {
    return name.size() > 5 && name.front() == '.' && name.ends_with(".tmp");
}

}  // namespace save
