// SPDX-License-Identifier: GPL-2.0-or-later
// Test helper: a program of the build run as a child process, its output into
// files, with something done in the child first (a umask, a resource limit).
#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace krox::test {

// Starts `program` with `args`; standard output and error go to the files named
// (/dev/null when empty). `inChild` runs in the child before the program starts.
inline pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
                   const std::string& outFile = "", const std::string& errFile = "",
                   const std::function<void()>& inChild = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (inChild) inChild();
    const char* out = outFile.empty() ? "/dev/null" : outFile.c_str();
    const char* err = errFile.empty() ? "/dev/null" : errFile.c_str();
    if (std::freopen(out, "w", stdout) == nullptr || std::freopen(err, "w", stderr) == nullptr)
      _exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

// Waits for the child: its exit code, or 128 + the signal that ended it; the most
// memory it held at once (kB) into `maxResidentKb`, if given.
inline int WaitExit(pid_t pid, long* maxResidentKb = nullptr) {
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (maxResidentKb) *maxResidentKb = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The address sanitizer reserves far more address space than any limit a test sets
// for the program's own needs, and holds freed memory back for a while: limits and
// measures of a child's memory are left out in its build.
// (gcc names it by a macro, clang by a feature)
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool kAddressSanitizer = false;
#endif
// The thread sanitizer maps its shadow memory beyond any address-space limit too, and
// its signal handling makes a SIGXFSZ that the program ignores end it all the same.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif

inline std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace krox::test
