// Symbol visibility for the Vantrix shared library.
//
// The library is built with hidden visibility; only declarations marked
// VANTRIX_API are exported from vantrixlib.
#ifndef VANTRIX_EXPORT_H
#define VANTRIX_EXPORT_H

#if defined(_WIN32)
#if defined(VANTRIX_BUILDING)
#define VANTRIX_API __declspec(dllexport)
#else
#define VANTRIX_API __declspec(dllimport)
#endif
#else
#define VANTRIX_API __attribute__((visibility("default")))
#endif

#endif
