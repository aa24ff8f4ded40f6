// Helpers of the file layer shared by the reader, the safe writer and the
// settings file. Internal to os/.
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace pf::files {

// Folder part and last part of a path, by text ("." for a bare name).
std::string dir_of(const std::string& path);
std::string base_of(const std::string& path);

// resolve_target's answer for a link that the system would not follow for
// the user (one made by another user in a shared folder).
constexpr int kForeignLink = -1;

// The path a new version of `target` goes to: an existing file's real
// path; for a missing file (or a link that points nowhere) the real folder
// and the last name. Links are followed as the system would for the user.
// 0, an errno, or kForeignLink with `real` the link not followed.
int resolve_target(const std::string& target, std::string& real);

// Whether the user may write the file: for root, some write bit is set;
// for anyone else, the system grants write access.
bool user_may_write(const std::string& path, const struct stat& st);

// Writes all of data, retrying short writes. 0 or an errno.
int write_all(int fd, std::string_view data);
// Copies everything from `from` (read from its start) to `to` (written
// from its start) and cuts `to` after it. With `stop_after` set, copies that
// many bytes at most and cuts nothing. 0 or an errno.
int copy_contents(int from, int to, off_t stop_after = -1);
// Syncs the folder so that names made or removed in it survive a power
// cut. 0 or an errno.
int sync_dir(const std::string& dir);

// Gives the new file `fd` the owner, group, extended attributes (the ACL
// among them) and permission bits of the old file. 0, or the errno of the
// first that could not be kept.
int keep_attributes(int fd, const std::string& old_path, const struct stat& old);

// Temporary files: hidden, named with the process id, with no ending a
// file filter would match. The template for mkostemp in `dir`.
std::string temp_template(const std::string& dir);
// Removes the temporary files that processes no longer running left in
// `dir`.
void remove_stale_temps(const std::string& dir);

} // namespace pf::files
