// The files the core loads as resources (its style sheets for every page and
// its texts), built into the renderer from what scripts/deps.sh installed
// (engine_resources.cmake writes the table).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zul::web::engine {

struct Resource {
    const char* name;
    const std::uint8_t* data;
    std::size_t size;
};

// Nothing when no resource has that name.
[[nodiscard]] const Resource* EngineResource(std::string_view name);

} // namespace zul::web::engine
