#pragma once
// Code another account leaves for the program to run: a shared library whose constructor, and
// a program that, when run, writes `marker` (any run at all is the fault the tests look for).
// Built in the test with the system's C compiler; empty, with `why`, when there is none.
#include <QString>

namespace EvilCode {

// The library at `path` (a PKCS#11 module by name: it exports C_GetFunctionList, failing).
bool buildLibrary(const QString& path, const QString& marker, QString* why);
// A shell script at `path` (mode 0755) that writes `marker` and a DXF-looking output.
bool writeProgram(const QString& path, const QString& marker);

}  // namespace EvilCode
