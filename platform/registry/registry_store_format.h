// The text of a registry store file: one file per root, readable by a
// person, and an exact record of every name and every byte of every value.
// The format is described in docs/registry-store.md.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry/registry_tree.h"

namespace platform {

struct RegistryStoreError {
    std::size_t line = 0;  // 1-based; 0 when the fault is not on one line
    std::string reason;
};

// Reads the store text of the root named rootName ("HKEY_LOCAL_MACHINE")
// into root, which must be empty. On a fault, returns false and says where
// and why in error; root is then left partly filled.
bool ParseRegistryStore(std::string_view text, std::string_view rootName, RegistryKeyNode& root,
                        RegistryStoreError* error = nullptr);

// The store text of the root; ParseRegistryStore reads it back the same.
std::string FormatRegistryStore(const RegistryKeyNode& root, std::string_view rootName);

}  // namespace platform
