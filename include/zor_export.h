/* Export and linkage macros shared by every public header of libzor. */
#ifndef ZOR_EXPORT_H
#define ZOR_EXPORT_H

#define ZOR_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
#define ZOR_BEGIN_DECLS extern "C" {
#define ZOR_END_DECLS }
#else
#define ZOR_BEGIN_DECLS
#define ZOR_END_DECLS
#endif

#endif
