#pragma once
// Holds a POSIX mutex for one scope: the store's lock around each of its operations.
#include <pthread.h>

class MutexLock {
public:
    explicit MutexLock(pthread_mutex_t& m) : m_(m) { pthread_mutex_lock(&m_); }
    ~MutexLock() { pthread_mutex_unlock(&m_); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    pthread_mutex_t& m_;
};
