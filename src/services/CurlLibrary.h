#pragma once

#include <QString>

// libcurl, opened when the first transfer starts instead of when the program is loaded. With
// the libraries it brings (TLS, Kerberos, LDAP, SSH and the rest) it is about a fourth of what
// the loader would otherwise map and relocate before main, on every start, for a board that
// is drawn from its cache. The curl_* functions the transfer engine calls are defined here and
// forward to the opened library.
namespace CurlLibrary {

// Opens libcurl once for the process (safe from any thread). Empty when it is open; else why
// it could not be opened, which every transfer then fails with.
QString open();

// Opens the named library and reads the functions from it, for `open` and for tests; the
// library is left open when it has them all. Empty when it does; else why not.
QString openNamed(const char* soname);

} // namespace CurlLibrary
