// Memory of the long tables and texts of long storms.
#pragma once

#include <cstddef>

namespace hyetra {

// Asks the system to back the whole 2 MiB pages within [data, data + bytes) with huge pages
// where it offers them (Linux with transparent huge pages): a million-row table then takes a few
// dozen page faults instead of thousands. A hint only: no byte changes, and elsewhere, or for a
// block without a whole huge page in it, nothing happens.
void AdviseLargeBuffer(const void *data, std::size_t bytes);

} // namespace hyetra
