/*
 * Queues named entries and turns them into the bytes of a zip archive through libzip, using a
 * memory buffer as the archive's target. Each add returns the builder so that calls chain; build
 * leaves the queue as it is, so it can be called again after more entries are added.
 */
#pragma once
// Builds small zip archives in memory for bundle tests, entry by entry, with any name (unsafe ones included).
#include <zip.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace glamora::test {

class ZipBuilder {
public:
    // stored: no compression, so the entry's bytes appear as they are in the archive.
    ZipBuilder& add(std::string name, std::string contents, bool stored = false) {
        m_entries.push_back({std::move(name), std::make_shared<std::string>(std::move(contents)), stored});
        return *this;
    }
    // Several entries may share one (large) buffer.
    ZipBuilder& add(std::string name, std::shared_ptr<const std::string> contents) {
        m_entries.push_back({std::move(name), std::move(contents), false});
        return *this;
    }

    std::vector<std::uint8_t> build() const {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
        // Closing the archive gives up its hold on the target. This extra reference keeps the
        // buffer alive so the finished bytes can be read from it.
        zip_source_keep(target);
        zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
        if (!archive) throw std::runtime_error(zip_error_strerror(&error));
        for (const auto& e : m_entries) {
            // The last 0 leaves the memory with its owner. libzip reads it only at zip_close, so
            // m_entries has to keep the contents until then.
            zip_source_t* data = zip_source_buffer(archive, e.contents->data(), e.contents->size(), 0);
            zip_int64_t index = zip_file_add(archive, e.name.c_str(), data, ZIP_FL_ENC_GUESS);
            if (index < 0) throw std::runtime_error("zip_file_add " + e.name + ": " + zip_strerror(archive));
            if (e.stored) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        if (zip_close(archive) != 0) throw std::runtime_error(zip_strerror(archive));
        std::vector<std::uint8_t> bytes;
        zip_source_open(target);
        zip_source_seek(target, 0, SEEK_END);
        // The position at the end of the target is the archive's size, so the vector is sized
        // before the single read.
        bytes.resize(static_cast<std::size_t>(zip_source_tell(target)));
        zip_source_seek(target, 0, SEEK_SET);
        zip_source_read(target, bytes.data(), bytes.size());
        zip_source_close(target);
        zip_source_free(target);
        zip_error_fini(&error);
        return bytes;
    }

private:
    struct Entry {
        std::string name;
        std::shared_ptr<const std::string> contents;
        bool stored;
    };
    std::vector<Entry> m_entries;
};

}  // namespace glamora::test
