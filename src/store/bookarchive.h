#pragma once
// How the book's records map onto Boost.Serialization: field by field, in
// their declared order, which is the order of the data file. Only the data
// file code and the benchmarks include this.

#include "store/urlbook.h"

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/list.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/string.hpp>

#include <istream>
#include <vector>

// The input archive of a data file. It records every folder and item whose
// reading completed, so that a read that fails part way frees exactly what
// was made, once; Boost itself frees the objects still being read.
class BookInputArchive : public boost::archive::text_iarchive {
public:
    explicit BookInputArchive(std::istream &stream)
        : boost::archive::text_iarchive(stream, boost::archive::no_header)
    {
    }
    std::vector<URLFOLDER_T *> folders;
    std::vector<URLITEM_T *> items;
};

inline BookInputArchive &bookInput(boost::archive::text_iarchive &ar)
{
    return static_cast<BookInputArchive &>(ar);
}


// The records are serialised field by field in their declared order; the
// order is the file format.
namespace boost {
namespace serialization {

template <class Archive>
void save(Archive &ar, const URLITEM_T &item, unsigned)
{
    ar << item.title << item.address << item.remark;
}

template <class Archive>
void load(Archive &ar, URLITEM_T &item, unsigned)
{
    ar >> item.title >> item.address >> item.remark;
    bookInput(ar).items.push_back(&item);
}

template <class Archive>
void save(Archive &ar, const URLFOLDER_T &folder, unsigned)
{
    ar << folder.name << folder.folders << folder.items;
}

template <class Archive>
void load(Archive &ar, URLFOLDER_T &folder, unsigned)
{
    ar >> folder.name >> folder.folders >> folder.items;
    bookInput(ar).folders.push_back(&folder);
}

template <class Archive>
void save(Archive &ar, const URLBOOK_T &book, unsigned)
{
    ar << book.password << book.folders;
}

template <class Archive>
void load(Archive &ar, URLBOOK_T &book, unsigned)
{
    ar >> book.password >> book.folders;
}

}  // namespace serialization
}  // namespace boost

BOOST_SERIALIZATION_SPLIT_FREE(URLITEM_T)
BOOST_SERIALIZATION_SPLIT_FREE(URLFOLDER_T)
BOOST_SERIALIZATION_SPLIT_FREE(URLBOOK_T)
