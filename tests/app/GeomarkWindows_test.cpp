// SPDX-License-Identifier: MIT
// The Windows program as a file, one 32-bit GUI executable that needs no DLL
// beyond those every Windows system has, and as a process that shows its
// window and ends when the window is closed. The program is the one built
// beside the tests, or the one that the environment variable GEOMARK_EXE
// names (scripts/build-windows checks the program of the zip so).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char* GeomarkExe() {
    const char* named = std::getenv("GEOMARK_EXE");
    return named && *named ? named : GEOMARK_EXE;
}

// The DLLs of Windows itself that the program may import.
const std::set<std::string> SystemDlls = {"advapi32.dll", "comctl32.dll", "gdi32.dll",
                                          "kernel32.dll", "msvcrt.dll",   "ole32.dll",
                                          "shell32.dll",  "user32.dll"};

class PortableExecutable {
public:
    explicit PortableExecutable(const char* path) {
        std::ifstream file(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    bool Loaded() const { return bytes_.size() > sizeof(IMAGE_DOS_HEADER); }

    const IMAGE_NT_HEADERS32& Headers() const {
        return At<IMAGE_NT_HEADERS32>(At<IMAGE_DOS_HEADER>(0).e_lfanew);
    }

    // The names of the imported DLLs, in lower case.
    std::vector<std::string> ImportedDlls() const {
        std::vector<std::string> names;
        const auto& directory =
            Headers().OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (DWORD at = FileOffset(directory.VirtualAddress);;
             at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto& import = At<IMAGE_IMPORT_DESCRIPTOR>(at);
            if (import.Name == 0) break;
            std::string name(&bytes_.at(FileOffset(import.Name)));
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            names.push_back(name);
        }
        return names;
    }

private:
    template <class T>
    const T& At(std::size_t offset) const {
        if (offset + sizeof(T) > bytes_.size()) throw std::out_of_range("beyond the file");
        return *reinterpret_cast<const T*>(&bytes_[offset]);
    }

    // The file offset of a relative virtual address, through the section
    // that holds it.
    DWORD FileOffset(DWORD rva) const {
        const auto& headers = Headers();
        const std::size_t first = static_cast<std::size_t>(At<IMAGE_DOS_HEADER>(0).e_lfanew) +
                                  offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                                  headers.FileHeader.SizeOfOptionalHeader;
        for (WORD i = 0; i < headers.FileHeader.NumberOfSections; ++i) {
            const auto& section =
                At<IMAGE_SECTION_HEADER>(first + i * sizeof(IMAGE_SECTION_HEADER));
            if (rva >= section.VirtualAddress &&
                rva < section.VirtualAddress + section.Misc.VirtualSize)
                return rva - section.VirtualAddress + section.PointerToRawData;
        }
        throw std::out_of_range("address in no section");
    }

    std::vector<char> bytes_;
};

} // namespace

TEST(GeomarkExe, IsA32BitWindowsProgramNeedingOnlySystemDlls) {
    const PortableExecutable exe(GeomarkExe());
    ASSERT_TRUE(exe.Loaded()) << GeomarkExe();
    EXPECT_EQ(exe.Headers().Signature, IMAGE_NT_SIGNATURE);
    EXPECT_EQ(exe.Headers().FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(exe.Headers().OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_EQ(exe.Headers().OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    const std::vector<std::string> imports = exe.ImportedDlls();
    EXPECT_FALSE(imports.empty());
    for (const std::string& dll : imports)
        EXPECT_TRUE(SystemDlls.count(dll)) << dll << " is not a DLL of Windows itself";
}

// A started program, ended by force should a test leave it running.
class ChildProcess {
public:
    explicit ChildProcess(std::wstring path) {
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        started_ = CreateProcessW(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &process_);
    }
    ~ChildProcess() {
        if (!started_) return;
        if (ExitCode() == STILL_ACTIVE) TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return started_; }
    bool EndsWithin(DWORD milliseconds) const {
        return WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0;
    }
    DWORD ExitCode() const {
        DWORD status = STILL_ACTIVE;
        GetExitCodeProcess(process_.hProcess, &status);
        return status;
    }

private:
    PROCESS_INFORMATION process_ = {};
    bool started_ = false;
};

TEST(GeomarkExe, ShowsItsWindowAndEndsWhenTheWindowIsClosed) {
    std::wstring path;
    for (const char* c = GeomarkExe(); *c; ++c)
        path += static_cast<wchar_t>(*c == '/' ? '\\' : *c);
    const ChildProcess geomark(path);
    ASSERT_TRUE(geomark.Started()) << GeomarkExe();
    // The main window, shown once the program has started up (within ten
    // seconds).
    HWND window = nullptr;
    for (int wait = 0; wait < 200 && !(window && IsWindowVisible(window)); ++wait) {
        Sleep(50);
        window = FindWindowW(L"GeomarkWin32Container", L"Geomark   V4.0");
    }
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(geomark.EndsWithin(10000));
    EXPECT_EQ(geomark.ExitCode(), 0u);
}
