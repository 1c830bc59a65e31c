#include "platform/qt/settings_store.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "platform/qt/text.h"
#include "platform/text.h"

namespace orvak::qt {

namespace {

constexpr const char* kFileName = "settings.ini";

std::optional<std::string> ReadWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes.toStdString();
}

// The lines of the stored file; nullopt when it is missing, unreadable or not an INI file.
std::optional<std::vector<IniLine>> LoadLines(const std::string& path) {
    const auto text = ReadWholeFile(QString::fromStdString(path));
    if (!text) return std::nullopt;
    return ParseIni(*text);
}

}  // namespace

std::optional<std::vector<IniLine>> ParseIni(std::string_view text) {
    if (text.find('\0') != std::string_view::npos || !IsValidUtf8(text)) return std::nullopt;
    std::vector<IniLine> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        IniLine line;
        line.raw = std::string(raw);
        // Editors that mark a file as UTF-8 put a byte order mark before its first line.
        if (lines.empty() && raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::string_view body = text::Trim(raw);
        if (body.empty()) {
            line.kind = IniLine::Kind::Blank;
        } else if (body.front() == ';' || body.front() == '#') {
            line.kind = IniLine::Kind::Comment;
        } else if (body.front() == '[' && body.back() == ']' && body.size() >= 2) {
            line.kind = IniLine::Kind::Section;
            line.name = std::string(text::Trim(body.substr(1, body.size() - 2)));
        } else if (const std::size_t eq = body.find('='); eq != std::string_view::npos && eq > 0) {
            line.kind = IniLine::Kind::Entry;
            line.name = std::string(text::Trim(body.substr(0, eq)));
            line.value = std::string(text::Trim(body.substr(eq + 1)));
            if (line.name.empty()) return std::nullopt;
        } else {
            return std::nullopt;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

IniSettingsStore::IniSettingsStore(std::string config_home) : home_(std::move(config_home)) {}

std::string IniSettingsStore::FileOf(std::string_view app) const {
    const QString home = QString::fromStdString(home_);
    QString folder = ToQ(app);
    if (!QFileInfo(QDir(home), folder).isDir()) {
        const QStringList names =
            QDir(home).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& name : names)
            if (name.compare(folder, Qt::CaseInsensitive) == 0) {
                folder = name;
                break;
            }
    }
    return (home + '/' + folder + '/' + kFileName).toStdString();
}

std::string IniSettingsStore::Read(std::string_view app, std::string_view section,
                                   std::string_view key, std::string_view fallback) {
    const auto lines = LoadLines(FileOf(app));
    if (!lines) return std::string(fallback);
    bool in_section = false;
    for (const IniLine& line : *lines) {
        if (line.kind == IniLine::Kind::Section) {
            // The first section of the name holds the values; a repeated one is ignored.
            if (in_section) break;
            in_section = SameIgnoringCase(line.name, section);
        } else if (in_section && line.kind == IniLine::Kind::Entry &&
                   SameIgnoringCase(line.name, key)) {
            return line.value;
        }
    }
    return std::string(fallback);
}

bool IniSettingsStore::Write(std::string_view app, std::string_view section, std::string_view key,
                             std::string_view value) {
    const std::string path = FileOf(app);
    // A file that cannot be read as INI is replaced whole.
    std::vector<IniLine> lines = LoadLines(path).value_or(std::vector<IniLine>{});

    const auto entry = [&](std::string_view name) {
        IniLine line;
        line.kind = IniLine::Kind::Entry;
        line.name = std::string(name);
        line.value = std::string(value);
        line.raw = line.name + "=" + line.value;
        return line;
    };

    std::size_t section_at = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == IniLine::Kind::Section && SameIgnoringCase(lines[i].name, section)) {
            section_at = i;
            break;
        }

    if (section_at == lines.size()) {
        if (!lines.empty() && lines.back().kind != IniLine::Kind::Blank) lines.push_back(IniLine{});
        IniLine header;
        header.kind = IniLine::Kind::Section;
        header.name = std::string(section);
        header.raw = "[" + header.name + "]";
        lines.push_back(std::move(header));
        lines.push_back(entry(key));
    } else {
        std::size_t end = section_at + 1;
        while (end < lines.size() && lines[end].kind != IniLine::Kind::Section) ++end;
        std::size_t found = end;
        std::size_t last_filled = section_at;
        for (std::size_t i = section_at + 1; i < end; ++i) {
            if (lines[i].kind == IniLine::Kind::Entry && found == end &&
                SameIgnoringCase(lines[i].name, key))
                found = i;
            if (lines[i].kind != IniLine::Kind::Blank) last_filled = i;
        }
        if (found != end) {
            // The key keeps the spelling it has in the file.
            lines[found] = entry(lines[found].name);
        } else {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last_filled + 1), entry(key));
        }
    }

    std::string text;
    for (const IniLine& line : lines) {
        text += line.raw;
        text += '\n';
    }

    const QString qpath = QString::fromStdString(path);
    if (!QDir().mkpath(QFileInfo(qpath).path())) return false;
    QSaveFile file(qpath);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace orvak::qt
