// One update_conf call of several entries, built step by step: the network
// setters state their keys, values, audit texts and commit, and this owns the
// storage the store's entries point into.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "zor_access.h"
#include "zor_core.h"

namespace zor {

class SettingsUpdate {
 public:
  SettingsUpdate() = default;
  SettingsUpdate(const SettingsUpdate&) = delete;
  SettingsUpdate& operator=(const SettingsUpdate&) = delete;

  // A text value, written by the callback (do_change_string unless given).
  SettingsUpdate& set(const char* key, std::string value, conf_change_cb change = do_change_string);
  // An int value for do_change_int.
  SettingsUpdate& set_int(const char* key, int value);
  // An entry whose callback gets `value` as it is: state the caller owns,
  // shared by several entries of one update.
  SettingsUpdate& call(const char* key, conf_change_cb change, const void* value);
  // The audit text of the entry added last, logged (priority 5) only when
  // that entry changed the file.
  SettingsUpdate& audit(const std::string& text);
  // Runs once the rewritten file is in place.
  SettingsUpdate& after(conf_post_commit_cb commit);

  // update_conf on the file: its result.
  int apply(const char* file);
  // Whether entry i changed the file in the last apply.
  bool changed(size_t i) const { return i < entries_.size() && entries_[i].changed != 0; }
  bool any_changed() const;

 private:
  std::deque<std::string> texts_;
  std::deque<int> ints_;
  std::vector<ConfUpdate> entries_;
  std::vector<std::string> audits_;
  conf_post_commit_cb commit_ = nullptr;
};

}  // namespace zor
