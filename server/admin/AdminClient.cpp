/*
 * Sends one blocking HTTP request on a connection of its own and returns the status with the whole
 * body in memory.
 */
#include "server/admin/AdminClient.h"
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <stdexcept>

namespace TosswayServer {

AdminReply AdminRequest(const std::string& host, int port, const std::string& method, const std::string& target,
                        int timeoutSeconds) {
    namespace beast = boost::beast;
    namespace http = beast::http;
    namespace asio = boost::asio;
    try {
        asio::io_context io;
        asio::ip::tcp::resolver resolver(io);
        beast::tcp_stream stream(io);
        stream.expires_after(std::chrono::seconds(timeoutSeconds));
        stream.connect(resolver.resolve(host, std::to_string(port)));
        // Any method other than "POST" goes out as GET; 11 stands for HTTP/1.1.
        http::request<http::empty_body> request(method == "POST" ? http::verb::post : http::verb::get, target, 11);
        request.set(http::field::host, host);
        request.set(http::field::connection, "close");
        if (method == "POST") request.content_length(0);
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response_parser<http::string_body> parser;
        // Beast otherwise stops a response body at 8 MB.
        parser.body_limit(boost::none); // a backup is as large as the database
        http::read(stream, buffer, parser);
        // The reply is complete by now, so a failed shutdown, for instance because the server
        // closed first, must not turn it into an error.
        beast::error_code ignored;
        stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        // Error statuses such as 404 or 501 are returned like a 200, so callers must check the
        // status. Only failures of the exchange itself throw.
        return AdminReply{int(parser.get().result_int()), std::move(parser.get().body())};
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot reach the admin address " + host + ":" + std::to_string(port) + ": " +
                                 e.what());
    }
}

} // namespace TosswayServer
