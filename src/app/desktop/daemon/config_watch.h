#pragma once
// Notices a config file being written or replaced: inotify on the file's folder, so that an
// editor that writes a new file and renames it over the old one is seen as well as one that
// writes in place. Only a finished write (the file closed) or a file moved in counts.

#include <filesystem>
#include <string>

class ConfigWatch {
public:
    // Watches `file`'s folder; Fd() is -1, with the reason in `error`, when it cannot.
    ConfigWatch(const std::filesystem::path& file, std::string& error);
    ~ConfigWatch();
    ConfigWatch(const ConfigWatch&) = delete;
    ConfigWatch& operator=(const ConfigWatch&) = delete;

    // Readable when the folder has news; never blocks.
    int Fd() const { return fd_; }
    // Takes the news; true when the file was written, replaced or made.
    bool FileChanged();

private:
    int fd_ = -1;
    std::string name_;  // the file's name in its folder
};
