#pragma once
// A scratch folder per test and whole-file helpers.

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/capability.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace KorvIOTest {

class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvio-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data()))
            mPath = made;
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        // A test may have left a folder read-only.
        for (auto& entry : std::filesystem::recursive_directory_iterator(mPath, ec))
            if (entry.is_directory(ec))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(mPath, ec);
    }
    std::string Path(const std::string& name) const { return (mPath / name).string(); }
    const std::filesystem::path& Root() const { return mPath; }

private:
    std::filesystem::path mPath;
};

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Runs work on a thread of its own for which file permissions hold even when the process may
// override them (as root may): the thread gives up that right, which belongs to it alone.
// False when the right cannot be given up; work has not run then.
template <typename Work>
bool RunWithPermissionsEnforced(Work work)
{
    bool ran = false;
    std::thread thread([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (::syscall(SYS_capget, &header, data) != 0)
            return;
        data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        if (::syscall(SYS_capset, &header, data) != 0)
            return;
        work();
        ran = true;
    });
    thread.join();
    return ran;
}

// Names in the folder other than the ini file: temporary files must not be left behind.
inline std::vector<std::string> Leftovers(const ScratchFolder& folder, const std::string& keep)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Root()))
        if (entry.path().filename() != keep)
            names.push_back(entry.path().filename().string());
    return names;
}

// Lets no file grow beyond a size: a write past it fails with EFBIG.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        mPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &mSaved) != 0)
            return;
        rlimit limit = mSaved;
        limit.rlim_cur = bytes;
        mActive = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (mActive)
            ::setrlimit(RLIMIT_FSIZE, &mSaved);
        std::signal(SIGXFSZ, mPreviousHandler);
    }
    bool Active() const { return mActive; }

private:
    rlimit mSaved{};
    void (*mPreviousHandler)(int) = SIG_DFL;
    bool mActive = false;
};

} // namespace KorvIOTest
