// The help and about libraries as the shell's res:// protocol reads them: loaded
// as data files from the program folder, each page an HTML resource found by
// its file name.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "test_support.h"

namespace {

using test_support::FindInProgramFolder;

struct Page {
  const wchar_t* library;
  const wchar_t* name;
};

constexpr Page kPages[] = {
    {L"stavlohlp.dll", L"index.htm"},
    {L"stavlohlp.dll", L"hotkey.htm"},
    {L"stavloinfo.dll", L"about.htm"},
};

std::string Narrow(const std::wstring& text) {
  return std::string(text.begin(), text.end());  // file names here are ASCII
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class Library {
 public:
  explicit Library(const std::wstring& path)
      : module_(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  ~Library() {
    if (module_) FreeLibrary(module_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};

// The bytes of an HTML resource (type 23) looked up by name, as res:// does.
bool ReadPage(HMODULE module, const wchar_t* name, std::string& bytes) {
  HRSRC res = FindResourceW(module, name, MAKEINTRESOURCEW(23));
  if (!res) return false;
  HGLOBAL data = LoadResource(module, res);
  const DWORD size = SizeofResource(module, res);
  const void* at = data ? LockResource(data) : nullptr;
  if (!at) return false;
  bytes.assign(static_cast<const char*>(at), size);
  return true;
}

TEST(HelpPages, EachPageIsAnHtmlResourceOfItsLibraryFoundByName) {
  for (const Page& page : kPages) {
    SCOPED_TRACE(Narrow(page.library) + "/" + Narrow(page.name));
    const std::wstring path = FindInProgramFolder(page.library);
    ASSERT_FALSE(path.empty()) << "not in the program folder";
    Library library(path);
    ASSERT_NE(library.get(), nullptr) << "LoadLibraryEx as data file failed: " << GetLastError();

    std::string bytes;
    ASSERT_TRUE(ReadPage(library.get(), page.name, bytes)) << "no RT_HTML resource of that name";
    ASSERT_FALSE(bytes.empty());
    const std::string head = Lower(bytes.substr(0, 64));
    EXPECT_TRUE(head.rfind("<!doctype html", 0) == 0 || head.rfind("<html", 0) == 0) << head;
    // The pages are Russian: they must say how they are encoded.
    EXPECT_NE(Lower(bytes).find("charset=utf-8"), std::string::npos);
    EXPECT_NE(Lower(bytes).find("</html>"), std::string::npos) << "page cut short";
  }
}

TEST(HelpPages, LibrariesAlsoLoadAsModules) {
  // Without code or entry point a plain load must succeed too: some viewers
  // load the library that way.
  for (const wchar_t* name : {L"stavlohlp.dll", L"stavloinfo.dll"}) {
    SCOPED_TRACE(Narrow(name));
    const std::wstring path = FindInProgramFolder(name);
    ASSERT_FALSE(path.empty());
    HMODULE module = LoadLibraryW(path.c_str());
    EXPECT_NE(module, nullptr) << GetLastError();
    if (module) FreeLibrary(module);
  }
}

}  // namespace
