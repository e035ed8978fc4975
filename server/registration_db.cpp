#include "server/registration_db.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

namespace regdb {

namespace {

constexpr long kSlotBase = 4;

File OpenRW(const std::string& path, bool create) {
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    if (!f && create) {
        if (std::FILE* c = std::fopen(path.c_str(), "wb")) std::fclose(c);
        f = std::fopen(path.c_str(), "r+b");
    }
    return File(f);
}

long FileSize(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    return std::ftell(f);
}

bool ReadAt(std::FILE* f, long offset, void* data, std::size_t n) {
    if (!f || std::fseek(f, offset, SEEK_SET) != 0) return false;
    return std::fread(data, 1, n, f) == n;
}

bool WriteAtFile(std::FILE* f, long offset, const void* data, std::size_t n) {
    if (!f || std::fseek(f, offset, SEEK_SET) != 0) return false;
    if (std::fwrite(data, 1, n, f) != n) return false;
    // Straight to the system: a killed process loses nothing it wrote.
    return std::fflush(f) == 0;
}

} // namespace

std::int32_t SecureControlNumber() {
    // std::random_device reads the system generator (getrandom on Linux, the
    // RtlGenRandom-backed rand_s with mingw-w64's libstdc++).
    static std::random_device dev;
    for (;;) {
        const std::uint32_t v = dev() & 0x7FFFFFFFu;
        if (v < static_cast<std::uint32_t>(TIRegistrationBuffer::kControlRange))
            return static_cast<std::int32_t>(v);
    }
}

// ---------------------------------------------------------------- IndexBuffer

IndexBuffer::IndexBuffer(const std::string& path) : file_(OpenRW(path, true)) {
    if (!file_) return;
    const long size = FileSize(file_.get());
    std::uint8_t b[4] = {0, 0, 0, 0};
    std::int32_t stored = 0;
    if (size >= 4 && ReadAt(file_.get(), 0, b, 4)) stored = peer::LoadInt32(b);
    // The count is trusted only as far as the file holds slots for it.
    const long held = size >= 4 ? (size - kSlotBase) / 4 : 0;
    std::int32_t count =
        std::clamp<std::int32_t>(stored, 0, static_cast<std::int32_t>(std::min<long>(held, 0x3FFFFFFF)));
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(count) * 4);
    if (count > 0 && !ReadAt(file_.get(), kSlotBase, raw.data(), raw.size())) count = 0;
    slots_.resize(static_cast<std::size_t>(count));
    std::set<std::int32_t> seen;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = peer::LoadInt32(&raw[static_cast<std::size_t>(i) * 4]);
        // IDs never exceed the slot count, and one ID in two slots is what a torn
        // write would leave; either is freed so no ID is ever held twice.
        if (id < 0 || id > count || (id > 0 && !seen.insert(id).second)) {
            id = 0;
            const std::uint8_t z[4] = {0, 0, 0, 0};
            WriteAt(kSlotBase + 4L * i, z, 4);
        }
        slots_[static_cast<std::size_t>(i)] = id;
    }
    if (size < 4 || stored != count) {
        peer::StoreInt32(b, count);
        WriteAt(0, b, 4);
    }
}

bool IndexBuffer::WriteAt(long offset, const void* data, std::size_t n) {
    return WriteAtFile(file_.get(), offset, data, n);
}

IndexBuffer::Allocation IndexBuffer::PlanAllocation() const {
    Allocation a;
    const auto free_it = std::find(slots_.begin(), slots_.end(), 0);
    if (free_it == slots_.end()) {
        a.slot = GetCount();
        a.id = GetCount() + 1;
        a.grows = true;
        return a;
    }
    a.slot = static_cast<std::int32_t>(free_it - slots_.begin());
    a.id = a.slot + 1;
    // After swaps of the move-forward rule, the ID of a slot's position may be
    // held by another slot: take the smallest ID that no slot holds (one exists,
    // since fewer IDs than slots are held and every ID is at most the count).
    if (std::find(slots_.begin(), slots_.end(), a.id) != slots_.end()) {
        std::vector<bool> held(slots_.size() + 1, false);
        for (auto id : slots_)
            if (id > 0) held[static_cast<std::size_t>(id)] = true;
        for (std::size_t id = 1; id < held.size(); ++id)
            if (!held[id]) {
                a.id = static_cast<std::int32_t>(id);
                break;
            }
    }
    return a;
}

bool IndexBuffer::Commit(const Allocation& a) {
    std::uint8_t b[4];
    peer::StoreInt32(b, a.id);
    if (!WriteAt(kSlotBase + 4L * a.slot, b, 4)) return false;
    if (a.grows) {
        std::uint8_t c[4];
        peer::StoreInt32(c, a.slot + 1);
        if (!WriteAt(0, c, 4)) return false;
        slots_.push_back(a.id);
    } else {
        slots_[static_cast<std::size_t>(a.slot)] = a.id;
    }
    return true;
}

bool IndexBuffer::FreeID(std::int32_t id) {
    if (id < 1) return false;
    const auto it = std::find(slots_.begin(), slots_.end(), id);
    if (it == slots_.end()) return false;
    *it = 0;
    std::uint8_t z[4] = {0, 0, 0, 0};
    return WriteAt(kSlotBase + 4L * (it - slots_.begin()), z, 4);
}

bool IndexBuffer::FindID(std::int32_t id) {
    if (id < 1) return false;
    const auto it = std::find(slots_.begin(), slots_.end(), id);
    if (it == slots_.end()) return false;
    const std::size_t i = static_cast<std::size_t>(it - slots_.begin());
    if (i == 0) return true;
    if (++hits_ < 5) return true;
    hits_ = 0;
    std::swap(slots_[i - 1], slots_[i]);
    // Slots i - 1 and i are adjacent: one write moves both, so a kill cannot
    // leave one ID in two slots.
    std::uint8_t b[8];
    peer::StoreInt32(b, slots_[i - 1]);
    peer::StoreInt32(b + 4, slots_[i]);
    return WriteAt(kSlotBase + 4L * static_cast<long>(i - 1), b, 8);
}

// ------------------------------------------------------- TIRegistrationBuffer

TIRegistrationBuffer::TIRegistrationBuffer(std::string folder, RandomSource random,
                                           std::chrono::milliseconds lock_wait)
    : folder_(std::move(folder)), random_(std::move(random)), lock_wait_(lock_wait) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::string data_path = folder_ + "/Data";
    index_ = std::make_unique<IndexBuffer>(folder_ + "/Index");
    data_ = OpenRW(data_path, true);
}

std::int32_t TIRegistrationBuffer::Draw() {
    return random_ ? random_() : SecureControlNumber();
}

bool TIRegistrationBuffer::WriteRecord(std::int32_t id, const peer::UserRecord& rec) {
    if (id < 1) return false;
    return WriteAtFile(data_.get(), static_cast<long>(id - 1) * peer::kUserRecordSize, rec.Bytes().data(),
                       peer::kUserRecordSize);
}

bool TIRegistrationBuffer::ReadLocked(std::int32_t id, peer::UserRecord& out, bool search) {
    if (search ? !index_->FindID(id) : id < 1) return false;
    std::array<std::uint8_t, peer::kUserRecordSize> b;
    if (!ReadAt(data_.get(), static_cast<long>(id - 1) * peer::kUserRecordSize, b.data(), b.size()))
        return false;
    out = peer::UserRecord::FromBytes(b);
    return true;
}

bool TIRegistrationBuffer::RegisterLocked(peer::UserRecord& rec) {
    const auto plan = index_->PlanAllocation();
    if (plan.id < 1) return false;
    rec.SetId(plan.id);
    rec.SetServerControl(Draw());
    // Record first, then the index write that makes it visible.
    return WriteRecord(plan.id, rec) && index_->Commit(plan);
}

#define ZUL_DB_LOCK_OR(fail)                                                                                 \
    std::unique_lock<zul::TimedMutex> guard(lock_, std::defer_lock);                                         \
    if (!guard.try_lock_for(lock_wait_)) return fail

bool TIRegistrationBuffer::Register(peer::UserRecord& rec) {
    ZUL_DB_LOCK_OR(false);
    return RegisterLocked(rec);
}

bool TIRegistrationBuffer::Unregister(std::int32_t id) {
    ZUL_DB_LOCK_OR(false);
    return index_->FreeID(id);
}

bool TIRegistrationBuffer::Read(std::int32_t id, peer::UserRecord& out) {
    ZUL_DB_LOCK_OR(false);
    return ReadLocked(id, out, true);
}

bool TIRegistrationBuffer::Resolve(std::int32_t id, std::string& host, std::int32_t& port,
                                   std::string& nick) {
    ZUL_DB_LOCK_OR(false);
    peer::UserRecord r;
    if (!ReadLocked(id, r, true)) return false;
    host = r.Host();
    port = r.Port();
    nick = r.Nick();
    return true;
}

bool TIRegistrationBuffer::List(std::int32_t first, std::int32_t count, std::vector<std::string>& hosts) {
    ZUL_DB_LOCK_OR(false);
    if (first < 0) return true;
    for (std::int64_t i = 0; i < count && first + i < index_->GetCount(); ++i) {
        const std::int32_t id = index_->SlotAt(static_cast<std::int32_t>(first + i));
        if (id == 0) continue;
        peer::UserRecord r;
        if (!ReadLocked(id, r, false)) return false;
        hosts.push_back(r.Host());
    }
    return true;
}

bool TIRegistrationBuffer::Renew(peer::UserRecord& rec) {
    ZUL_DB_LOCK_OR(false);
    rec.SetServerControl(Draw());
    return index_->FindID(rec.Id()) && WriteRecord(rec.Id(), rec);
}

bool TIRegistrationBuffer::Update(peer::UserRecord& rec) {
    ZUL_DB_LOCK_OR(false);
    rec.SetServerControl(rec.Control());
    return WriteRecord(rec.Id(), rec);
}

std::int32_t TIRegistrationBuffer::ReportControlError() {
    ZUL_DB_LOCK_OR(0);
    File f = OpenRW(folder_ + "/ControlNumError", true);
    if (!f) return 0;
    std::uint8_t b[4] = {0, 0, 0, 0};
    std::int32_t n = 0;
    if (FileSize(f.get()) >= 4 && ReadAt(f.get(), 0, b, 4)) n = peer::LoadInt32(b);
    if (n < 0x7FFFFFFF) ++n;
    peer::StoreInt32(b, n);
    return WriteAtFile(f.get(), 0, b, 4) ? n : 0;
}

bool TIRegistrationBuffer::RegisterFrom(peer::UserRecord& rec, const std::string& caller) {
    ZUL_DB_LOCK_OR(false);
    rec.SetHost(caller);
    if (!RegisterLocked(rec)) return false;
    // The issued number is also the owner's number from the start: an ID is
    // never left with a number that its owner did not receive.
    rec.SetControl(rec.ServerControl());
    return WriteRecord(rec.Id(), rec);
}

Check TIRegistrationBuffer::UnregisterChecked(std::int32_t id, std::int32_t control) {
    ZUL_DB_LOCK_OR(Check::kFailed);
    peer::UserRecord stored;
    if (!ReadLocked(id, stored, true)) return Check::kNotRegistered;
    if (stored.Control() != control) return Check::kWrongNumber;
    return index_->FreeID(id) ? Check::kDone : Check::kFailed;
}

Check TIRegistrationBuffer::RenewChecked(peer::UserRecord& rec, const std::string& caller) {
    ZUL_DB_LOCK_OR(Check::kFailed);
    rec.SetHost(caller);
    peer::UserRecord stored;
    if (!ReadLocked(rec.Id(), stored, true)) return Check::kNotRegistered;
    if (stored.Control() != rec.Control()) return Check::kWrongNumber;
    rec.SetServerControl(Draw());
    return WriteRecord(rec.Id(), rec) ? Check::kDone : Check::kFailed;
}

Check TIRegistrationBuffer::UpdateChecked(peer::UserRecord& rec, const std::string& caller) {
    ZUL_DB_LOCK_OR(Check::kFailed);
    rec.SetHost(caller);
    peer::UserRecord stored;
    if (!ReadLocked(rec.Id(), stored, true)) return Check::kNotRegistered;
    if (stored.ServerControl() != rec.Control()) return Check::kWrongNumber;
    rec.SetServerControl(rec.Control());
    return WriteRecord(rec.Id(), rec) ? Check::kDone : Check::kFailed;
}

std::int32_t TIRegistrationBuffer::SlotCount() {
    ZUL_DB_LOCK_OR(0);
    return index_->GetCount();
}

std::vector<std::int32_t> TIRegistrationBuffer::Slots() {
    ZUL_DB_LOCK_OR({});
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < index_->GetCount(); ++i)
        out.push_back(index_->SlotAt(i));
    return out;
}

#undef ZUL_DB_LOCK_OR

} // namespace regdb
