#include "document/resource_key.h"

bool ResourceKey::NamesLibrary() const {
    const auto dot = name.rfind(u'.');
    if (dot == WideString::npos) return false;
    WideString extension = name.substr(dot);
    for (auto& unit : extension) {
        if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
    }
    return extension == u".dll";
}
