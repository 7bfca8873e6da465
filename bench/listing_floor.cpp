// listing_floor FOLDER: the least work that knowing a cookie folder takes, and so the floor that
// bench/program-cost holds Krumel.exe against: one listing of FOLDER with FindFirstFile and
// FindNextFile and one read of every file in it, front to back. Prints the files and bytes read.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: listing_floor FOLDER\n");
    return 2;
  }
  const std::wstring folder = argv[1];
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((folder + L"\\*.txt").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    std::printf("0 files, 0 bytes\n");
    return 0;
  }
  long long files = 0;
  long long bytes = 0;
  static char buffer[64 * 1024];
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    const HANDLE file = CreateFileW((folder + L"\\" + found.cFileName).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes += read;
    CloseHandle(file);
    ++files;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::printf("%lld files, %lld bytes\n", files, bytes);
  return 0;
}
