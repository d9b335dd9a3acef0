/*
 * Turns a .docx held in memory into named parts, and named parts back into .docx bytes, using
 * libzip buffer sources in both directions. Reading opens the bytes read-only, skips directory
 * entries, refuses encrypted or oversized parts and keeps a running total, so that every refusal
 * becomes a DocxError whose outer message is DocxNotADocument. Writing builds the archive into a
 * buffer source that is kept alive past zip_close. Each part is deflated and stamped with a fixed
 * time, and the finished bytes are then read back out of that buffer.
 */
#include "export/DocxArchive.h"

#include <cstdio>
#include <memory>

#include <zip.h>

namespace hyetra {

namespace {

std::string ErrorText(zip_error_t *error)
{
    const char *text = zip_error_strerror(error);
    // libzip may give no text for an error, so a fixed message stands in for it.
    return text ? text : "unknown zip error";
}

// zip_discard frees the archive without writing anything, which suits an archive opened only for
// reading.
struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// Pairs zip_error_init with zip_error_fini, so the error is released on every return or throw.
struct ZipErrorGuard {
    zip_error_t error;
    ZipErrorGuard() { zip_error_init(&error); }
    ~ZipErrorGuard() { zip_error_fini(&error); }
};

// The limit is checked before each 64 KiB chunk is appended, so a part whose size was missing from
// its stat still cannot grow past the limit. With a limit of 100000, the first chunk leaves 65536
// bytes, and a second full chunk would make 131072, so it throws.
std::string ReadEntry(zip_t *archive, zip_uint64_t index, const std::string &name,
                      std::size_t limit)
{
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, index, 0));
    if (!file)
        throw NotADocument(TMessageId::DocxCannotReadPart, {name, zip_strerror(archive)});
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer, sizeof buffer);
        if (got < 0)
            throw NotADocument(TMessageId::DocxCannotReadPart, {name, ErrorText(zip_file_get_error(file.get()))});
        if (got == 0)
            break;
        if (bytes.size() + static_cast<std::size_t>(got) > limit)
            throw NotADocument(TMessageId::DocxPartTooLarge, {name});
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

} // namespace

// The given reason and its arguments become the nested detail under DocxNotADocument.
DocxError NotADocument(TMessageId reason, std::vector<std::string> args)
{
    return DocxError({TMessageId::DocxNotADocument, {}, {{reason, std::move(args)}}});
}

std::vector<TZipEntry> ReadZipArchive(std::string_view archiveBytes)
{
    if (archiveBytes.empty())
        throw NotADocument(TMessageId::DocxFileEmpty);

    ZipErrorGuard error;
    zip_source_t *source =
        zip_source_buffer_create(archiveBytes.data(), archiveBytes.size(), 0, &error.error);
    if (!source)
        throw NotADocument(TMessageId::SystemReason, {ErrorText(&error.error)});
    // If the open fails, the archive does not take the source, so the source is freed here before
    // throwing.
    ZipHandle archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error.error));
    if (!archive) {
        zip_source_free(source);
        throw NotADocument(TMessageId::SystemReason, {ErrorText(&error.error)});
    }

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    // A negative count is libzip's error result, and it is reported the same way as too many
    // entries.
    if (count < 0 || static_cast<zip_uint64_t>(count) > MaxDocxEntries)
        throw NotADocument(TMessageId::DocxTooManyEntries);

    std::vector<TZipEntry> entries;
    std::size_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            throw NotADocument(TMessageId::SystemReason, {zip_strerror(archive.get())});
        std::string name = stat.name;
        // A name ending in '/' is a directory entry, which is skipped without being read.
        if (name.empty() || name.back() == '/')
            continue;
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            throw NotADocument(TMessageId::DocxPartEncrypted, {name});
        // The declared size allows an early refusal, but ReadEntry still checks the bytes that are
        // actually read.
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > MaxDocxPartBytes)
            throw NotADocument(TMessageId::DocxPartTooLarge, {name});
        std::string bytes = ReadEntry(archive.get(), i, name, MaxDocxPartBytes);
        total += bytes.size();
        // The total is checked after each whole part, so it can pass MaxDocxTotalBytes by at most
        // one part before it throws.
        if (total > MaxDocxTotalBytes)
            throw NotADocument(TMessageId::DocxContentTooLarge);
        entries.push_back({std::move(name), std::move(bytes)});
    }
    return entries;
}

std::string WriteZipArchive(const std::vector<TZipEntry> &entries)
{
    ZipErrorGuard error;
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error.error);
    if (!buffer)
        throw DocxError({TMessageId::DocxCannotBuild, {ErrorText(&error.error)}});
    // ZIP_TRUNCATE starts an empty archive inside the new buffer.
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error.error);
    if (!archive) {
        zip_source_free(buffer);
        throw DocxError({TMessageId::DocxCannotBuild, {ErrorText(&error.error)}});
    }
    // The buffer outlives zip_close so that the finished archive can be read back from it.
    zip_source_keep(buffer);
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> bufferOwner(buffer,
                                                                          zip_source_free);

    // `part` names the entry that failed, when one did.
    auto fail = [&](const std::string &part) {
        std::string reason = zip_strerror(archive);
        zip_discard(archive);
        if (part.empty())
            throw DocxError({TMessageId::DocxCannotBuild, {std::move(reason)}});
        throw DocxError({TMessageId::DocxCannotBuildPart, {part, std::move(reason)}});
    };
    for (const TZipEntry &entry : entries) {
        zip_source_t *data = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        if (!data)
            fail("");
        const zip_int64_t index =
            zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // When the add fails, the data source still belongs to this code, so it is freed here.
            zip_source_free(data);
            fail(entry.name);
        }
        const auto at = static_cast<zip_uint64_t>(index);
        // 1980-01-01 00:00, the earliest DOS time: no clock or time zone in the bytes.
        if (zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, 6) != 0 ||
            zip_file_set_dostime(archive, at, 0, (1 << 5) | 1, 0) != 0)
            fail(entry.name);
    }
    // zip_close writes the whole archive into the kept buffer, and only then do the entries' bytes
    // stop being needed.
    if (zip_close(archive) != 0)
        fail("");

    // Reopening the buffer reads the finished archive from its start.
    if (zip_source_open(buffer) != 0)
        throw DocxError({TMessageId::DocxCannotBuild, {ErrorText(zip_source_error(buffer))}});
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const zip_int64_t got = zip_source_read(buffer, chunk, sizeof chunk);
        if (got < 0) {
            zip_source_close(buffer);
            throw DocxError({TMessageId::DocxCannotBuild, {ErrorText(zip_source_error(buffer))}});
        }
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    // bufferOwner frees the source after the buffer is closed.
    zip_source_close(buffer);
    return bytes;
}

} // namespace hyetra
