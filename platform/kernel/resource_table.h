// The resource table that every module carries, as the resource compiler
// writes it (see docs/resources.md). Plain C layout so that a resource-only
// library needs nothing but this header. The module exports a function of
// this name that returns its table: every module has one, and a function of
// the same name in many modules is ordinary where a variable would not be.
#pragma once

extern "C" {

struct ZkbdResourceEntry {
    unsigned short type;         // RT_BITMAP, RT_MENU, RT_DIALOG, RT_STRING, RT_RCDATA, ...
    unsigned short id;           // resource number; 0 for a named resource
    const char* name;            // UTF-8 name of a named resource, else null
    const unsigned char* data;   // 4-byte aligned
    unsigned int size;
};

struct ZkbdResourceTable {
    unsigned int magic;          // kZkbdResourceMagic
    unsigned int version;        // kZkbdResourceVersion
    unsigned int count;
    const ZkbdResourceEntry* entries;
};

}  // extern "C"

inline constexpr unsigned int kZkbdResourceMagic = 0x53524B5Au;  // "ZKRS"
inline constexpr unsigned int kZkbdResourceVersion = 1;
#define ZKBD_RESOURCE_TABLE_SYMBOL "zkbdResources"
using ZkbdResourceTableFunction = const ZkbdResourceTable* (*)();
