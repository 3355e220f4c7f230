#pragma once

#include <string>

#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>
#include <boost/interprocess/sync/interprocess_condition.hpp>
#include <boost/interprocess/sync/interprocess_mutex.hpp>
#include <boost/interprocess/sync/scoped_lock.hpp>

#include "stdutil/SharedObjectFile.h"

namespace StandIn {

/// The receiver's side of the quit signal, on Boost's own mutex and condition.
class QuitListener {
public:
    explicit QuitListener(std::string name) : name_(std::move(name)) {
        Tessaran::StdUtil::RemoveSharedObject(name_);
        boost::interprocess::shared_memory_object object(boost::interprocess::create_only, name_.c_str(),
                                                         boost::interprocess::read_write);
        object.truncate(sizeof(Record));
        region_ = boost::interprocess::mapped_region(object, boost::interprocess::read_write);
    }
    // Unmapped first, so that the record can be deleted at once unless a sender has it mapped.
    ~QuitListener() {
        region_ = {};
        Tessaran::StdUtil::RemoveSharedObject(name_);
    }

    void WaitAndAcknowledge() {
        auto& record = *static_cast<Record*>(region_.get_address());
        boost::interprocess::scoped_lock lock(record.mutex);
        record.condition.wait(lock, [&] { return record.quit; });
        record.acknowledged = true;
    }

private:
    // All zeros is its initial state.
    struct Record {
        boost::interprocess::interprocess_mutex mutex;
        boost::interprocess::interprocess_condition condition;
        bool quit;
        bool acknowledged;
    };
    static_assert(offsetof(Record, condition) == 4 && offsetof(Record, quit) == 16);

    const std::string name_;
    boost::interprocess::mapped_region region_;
};

}  // namespace StandIn
