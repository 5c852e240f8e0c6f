#pragma once
// The file form of a publish profile: all eleven targets in target order,
// every field of each written (a profile is all or nothing in a file).

namespace kestrova {

class DocJsonWriter;
struct PublishProfile;

void write_publish_profile(DocJsonWriter& w, const PublishProfile& profile);

}  // namespace kestrova
